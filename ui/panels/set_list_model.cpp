#include "set_list_model.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <string>
#include <utility>

#include "document.h"
#include "pattern_pictures.h"

namespace {

int toRow(std::size_t index) {
    return static_cast<int>(index);
}

quorvane::PatternSet setOf(const Document* document, int display) {
    const quorvane::PatternSet* set = document != nullptr ? document->set(display) : nullptr;
    if (set != nullptr) {
        return *set;
    }
    const Document::Display* shown = document != nullptr ? document->display(display) : nullptr;
    return quorvane::PatternSet(
        shown != nullptr ? shown->desc : quorvane::DisplayDescription::sevenSegmentDigit());
}

}  // namespace

SetListModel::SetListModel(Document* document, int display, PatternPictures& pictures,
                           QObject* parent)
    : QAbstractListModel(parent),
      document_(document),
      display_(display),
      shown_(setOf(document, display)),
      pictures_(pictures) {
    if (document_) {
        connect(document_, &Document::setChanged, this, &SetListModel::follow);
    }
}

int SetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant SetListModel::data(const QModelIndex& index, int role) const {
    const quorvane::PatternEntry* entry = index.isValid() && index.row() >= 0
                                              ? shown_.get(static_cast<std::size_t>(index.row()))
                                              : nullptr;
    if (entry == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(entry->name);
        case Qt::DecorationRole:
            return entryIcon(pictures_.picture(entry->pattern, qApp->devicePixelRatio()));
        case Qt::AccessibleDescriptionRole:
            return litDescription(entry->pattern);
        default:
            return {};
    }
}

Qt::ItemFlags SetListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool SetListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() < 0) {
        return false;
    }
    const auto row = static_cast<std::size_t>(index.row());
    const quorvane::PatternEntry* entry = shown_.get(row);
    if (entry == nullptr) {
        return false;
    }
    const QString name = value.toString();
    if (name == QString::fromStdString(entry->name)) {
        return true;
    }
    const quorvane::SetEditResult result = rename(row, name);
    if (!result) {
        emit renameRefused(QString::fromStdString(result.message));
    }
    return result.ok;
}

quorvane::SetEditResult SetListModel::apply(
    const std::function<quorvane::SetEditResult(quorvane::PatternSet&)>& edit,
    const std::function<void(const quorvane::SetEditResult&, const Swap&)>& notify) {
    if (!document_ || document_->set(display_) == nullptr) {
        quorvane::SetEditResult refused;
        refused.message = "There is no set to change.";
        return refused;
    }
    quorvane::PatternSet next = shown_;
    quorvane::SetEditResult result = edit(next);
    if (!result) {
        return result;
    }
    notify(result, [&] { shown_ = std::move(next); });
    store();
    return result;
}

void SetListModel::store() {
    // Told once the views have the change; its announcement is this model's own.
    storing_ = true;
    if (document_) {
        document_->setSet(display_, shown_, undoable_);
    }
    storing_ = false;
}

void SetListModel::follow(int display) {
    if (display != display_ || !document_) {
        return;
    }
    // While storing, only this model's own announcement is passed over: the store may have put
    // in what another window saved meanwhile, and that is shown.
    quorvane::PatternSet now = setOf(document_, display_);
    if (storing_ && now == shown_) {
        return;
    }
    beginResetModel();
    shown_ = std::move(now);
    endResetModel();
}

void SetListModel::changedRow(std::size_t row, const Swap& swap) {
    swap();
    const QModelIndex changed = index(toRow(row));
    emit dataChanged(changed, changed);
}

quorvane::SetEditResult SetListModel::add(const quorvane::Pattern& pattern) {
    return apply([&](quorvane::PatternSet& s) { return s.add(pattern); },
                 [&](const quorvane::SetEditResult& r, const Swap& swap) {
                     beginInsertRows({}, toRow(r.index), toRow(r.index));
                     swap();
                     endInsertRows();
                 });
}

quorvane::SetEditResult SetListModel::replace(std::size_t row, const quorvane::Pattern& pattern) {
    return apply(
        [&](quorvane::PatternSet& s) { return s.replace(row, pattern); },
        [&](const quorvane::SetEditResult& r, const Swap& swap) { changedRow(r.index, swap); });
}

quorvane::SetEditResult SetListModel::rename(std::size_t row, const QString& name) {
    const std::string text = name.toStdString();
    return apply(
        [&](quorvane::PatternSet& s) { return s.rename(row, text); },
        [&](const quorvane::SetEditResult& r, const Swap& swap) { changedRow(r.index, swap); });
}

quorvane::SetEditResult SetListModel::remove(std::size_t row) {
    return apply([&](quorvane::PatternSet& s) { return s.remove(row); },
                 [&](const quorvane::SetEditResult& r, const Swap& swap) {
                     beginRemoveRows({}, toRow(r.index), toRow(r.index));
                     swap();
                     endRemoveRows();
                 });
}

quorvane::SetEditResult SetListModel::moveUp(std::size_t row) {
    return apply([&](quorvane::PatternSet& s) { return s.moveUp(row); },
                 [&](const quorvane::SetEditResult& r, const Swap& swap) {
                     // The entry goes to just before its upper neighbour.
                     moveOne(row, toRow(r.index), swap);
                 });
}

quorvane::SetEditResult SetListModel::moveDown(std::size_t row) {
    return apply([&](quorvane::PatternSet& s) { return s.moveDown(row); },
                 [&](const quorvane::SetEditResult& r, const Swap& swap) {
                     // Qt names the row that the moved one goes before: past its lower neighbour.
                     moveOne(row, toRow(r.index) + 1, swap);
                 });
}

void SetListModel::moveOne(std::size_t row, int before, const Swap& swap) {
    if (beginMoveRows({}, toRow(row), toRow(row), {}, before)) {
        swap();
        endMoveRows();
    } else {
        beginResetModel();
        swap();
        endResetModel();
    }
}

quorvane::MergeResult SetListModel::addMissing(const quorvane::PatternSet& from) {
    if (!document_ || document_->set(display_) == nullptr) {
        return {};
    }
    quorvane::PatternSet next = shown_;
    const quorvane::MergeResult result = quorvane::addMissingEntries(next, from);
    if (result.added > 0) {
        const int first = toRow(shown_.size());
        beginInsertRows({}, first, first + toRow(result.added) - 1);
        shown_ = std::move(next);
        endInsertRows();
        store();
    }
    return result;
}

void SetListModel::picturesChanged() {
    if (!shown_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
    }
}

QIcon entryIcon(const QPixmap& picture) {
    QIcon icon(picture);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

QString litDescription(const quorvane::Pattern& pattern) {
    return QStringLiteral("%1 of %2 lit")
        .arg(pattern.litCount())
        .arg(pattern.desc().elementCount());
}
