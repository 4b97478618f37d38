/*
 * Answers a view's requests from its own copy of a pattern set, making the text, icon and
 * descriptions of an entry anew on each data() call. Replacing the set or the source of pictures
 * is wrapped in a model reset, which makes attached views drop what they hold and ask again.
 */
#include "set_preview_model.h"

#include <QGuiApplication>
#include <QIcon>

#include "pattern_pictures.h"
#include "set_list_model.h"
#include "utf8_qstring.h"

// The pictures are kept as a plain pointer and not owned, so they must outlive the model or be
// exchanged through setPictures first.
SetPreviewModel::SetPreviewModel(const quorvane::DisplayDescription& desc,
                                 PatternPictures& pictures, QObject* parent)
    : QAbstractListModel(parent), set_(desc), pictures_(&pictures) {}

void SetPreviewModel::setPictures(PatternPictures& pictures) {
    beginResetModel();
    pictures_ = &pictures;
    endResetModel();
}

void SetPreviewModel::setSet(const quorvane::PatternSet& set) {
    beginResetModel();
    set_ = set;
    endResetModel();
}

int SetPreviewModel::rowCount(const QModelIndex& parent) const {
    // In a flat list the entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(set_.size());
}

QVariant SetPreviewModel::data(const QModelIndex& index, int role) const {
    const quorvane::PatternEntry* entry =
        index.isValid() ? set_.get(static_cast<std::size_t>(index.row())) : nullptr;
    if (entry == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return entry->delayMs ? QStringLiteral("%1\n%2 ms")
                                        .arg(toQString(entry->name))
                                        .arg(*entry->delayMs)
                                  : toQString(entry->name);
        case Qt::AccessibleTextRole:
            return toQString(entry->name);
        case Qt::DecorationRole:
            return entryIcon(pictures_->picture(entry->pattern, qApp->devicePixelRatio()));
        case Qt::AccessibleDescriptionRole:
            return litDescription(entry->pattern);
        default:
            return {};
    }
}
