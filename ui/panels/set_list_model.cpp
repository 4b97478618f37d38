#include "set_list_model.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <string>

#include "pattern_pictures.h"

namespace {

int toRow(std::size_t index) {
    return static_cast<int>(index);
}

}  // namespace

SetListModel::SetListModel(quorvane::DisplayKind display, PatternPictures& pictures,
                           QObject* parent)
    : QAbstractListModel(parent), set_(display), pictures_(pictures) {}

int SetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(set_.size());
}

QVariant SetListModel::data(const QModelIndex& index, int role) const {
    const quorvane::PatternEntry* entry = index.isValid() && index.row() >= 0
                                              ? set_.get(static_cast<std::size_t>(index.row()))
                                              : nullptr;
    if (entry == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(entry->name);
        case Qt::DecorationRole: {
            // The same picture when selected: the style's tinted one hides the lit elements.
            const QPixmap picture = pictures_.picture(entry->pattern, qApp->devicePixelRatio());
            QIcon icon(picture);
            icon.addPixmap(picture, QIcon::Selected);
            return icon;
        }
        case Qt::AccessibleDescriptionRole:
            return QStringLiteral("%1 of %2 lit")
                .arg(entry->pattern.litCount())
                .arg(quorvane::elementCount(entry->pattern.display()));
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
    const quorvane::PatternEntry* entry = set_.get(row);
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
    quorvane::PatternSet next = set_;
    quorvane::SetEditResult result = edit(next);
    if (!result) {
        return result;
    }
    notify(result, [&] { set_ = std::move(next); });
    emit setEdited();
    return result;
}

void SetListModel::changedRow(std::size_t row, const Swap& swap) {
    swap();
    const QModelIndex changed = index(toRow(row));
    emit dataChanged(changed, changed);
}

quorvane::SetEditResult SetListModel::add(const quorvane::DisplayState& current) {
    return apply([&](quorvane::PatternSet& s) { return s.add(current); },
                 [&](const quorvane::SetEditResult& r, const Swap& swap) {
                     beginInsertRows({}, toRow(r.index), toRow(r.index));
                     swap();
                     endInsertRows();
                 });
}

quorvane::SetEditResult SetListModel::replace(std::size_t row,
                                              const quorvane::DisplayState& current) {
    return apply(
        [&](quorvane::PatternSet& s) { return s.replace(row, current); },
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
    quorvane::PatternSet next = set_;
    const quorvane::MergeResult result = quorvane::addMissingEntries(next, from);
    if (result.added > 0) {
        const int first = toRow(set_.size());
        beginInsertRows({}, first, first + toRow(result.added) - 1);
        set_ = std::move(next);
        endInsertRows();
        emit setEdited();
    }
    return result;
}

bool SetListModel::reset(const quorvane::PatternSet& set) {
    if (set.display() != set_.display()) {
        return false;
    }
    beginResetModel();
    set_ = set;
    endResetModel();
    emit setEdited();
    return true;
}

void SetListModel::picturesChanged() {
    if (!set_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
    }
}
