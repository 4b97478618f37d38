#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstddef>
#include <functional>

#include "display_kind.h"
#include "display_state.h"
#include "pattern_set.h"
#include "set_commands.h"

class PatternPictures;

// One display's pattern set as a Qt list model: the entry names (editable in place, renamed
// through the set's own rules) and their pictures. Every edit goes through the set, and the
// views are told exactly which rows changed, so their selection and scroll position stay.
class SetListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    SetListModel(quorvane::DisplayKind display, PatternPictures& pictures,
                 QObject* parent = nullptr);

    const quorvane::PatternSet& set() const { return set_; }
    quorvane::DisplayKind display() const { return set_.display(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A new name typed in the list; refused names leave the entry as it was (renameRefused).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The set's edits. On failure nothing changes and the result carries the set's sentence.
    quorvane::SetEditResult add(const quorvane::DisplayState& current);
    quorvane::SetEditResult replace(std::size_t row, const quorvane::DisplayState& current);
    quorvane::SetEditResult rename(std::size_t row, const QString& name);
    quorvane::SetEditResult remove(std::size_t row);
    quorvane::SetEditResult moveUp(std::size_t row);
    quorvane::SetEditResult moveDown(std::size_t row);
    quorvane::MergeResult addMissing(const quorvane::PatternSet& from);
    // Puts `set` in place of the whole set; false (and no change) for another display's set.
    bool reset(const quorvane::PatternSet& set);

    // The pictures' colours changed: the views ask for them again.
    void picturesChanged();

  signals:
    // After every change of the set's entries, names or order.
    void setEdited();
    // A name typed in the list was refused; `message` says why.
    void renameRefused(const QString& message);

  private:
    using Swap = std::function<void()>;
    // Runs `edit` on a copy and, when it succeeds, lets `notify` put the copy in place (by
    // calling the swap it is given) between the model's notifications, so that a refused
    // edit tells no view anything.
    quorvane::SetEditResult apply(
        const std::function<quorvane::SetEditResult(quorvane::PatternSet&)>& edit,
        const std::function<void(const quorvane::SetEditResult&, const Swap&)>& notify);
    void changedRow(std::size_t row, const Swap& swap);
    // Moves one row to before row `before` (Qt's numbering).
    void moveOne(std::size_t row, int before, const Swap& swap);

    quorvane::PatternSet set_;
    PatternPictures& pictures_;
};
