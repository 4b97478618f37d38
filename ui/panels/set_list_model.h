#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>

#include "pattern.h"
#include "pattern_set.h"
#include "set_commands.h"

class Document;
class PatternPictures;

// A set entry's picture as a list icon, the same when selected: the style's tinted one hides
// the lit elements.
QIcon entryIcon(const QPixmap& picture);
// What a screen reader hears of an entry's picture: "3 of 8 lit".
QString litDescription(const quorvane::Pattern& pattern);

// One display's pattern set of the document as a Qt list model: the entry names (editable in
// place, renamed through the set's own rules) and their pictures. Every edit goes through the
// set and into the document (Document::setSet), and the views are told exactly which rows
// changed, so their selection and scroll position stay; a change the document announces from
// elsewhere shows as a new list.
class SetListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // `display` must have a set in `document`; without one the list stays empty.
    SetListModel(Document* document, int display, PatternPictures& pictures,
                 QObject* parent = nullptr);

    // The set as the list shows it (the document's).
    const quorvane::PatternSet& set() const { return shown_; }
    int display() const { return display_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A new name typed in the list; refused names leave the entry as it was (renameRefused).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The set's edits. On failure, or without the document, nothing changes and the result
    // carries the reason.
    quorvane::SetEditResult add(const quorvane::Pattern& pattern);
    quorvane::SetEditResult replace(std::size_t row, const quorvane::Pattern& pattern);
    quorvane::SetEditResult rename(std::size_t row, const QString& name);
    quorvane::SetEditResult remove(std::size_t row);
    quorvane::SetEditResult moveUp(std::size_t row);
    quorvane::SetEditResult moveDown(std::size_t row);
    quorvane::MergeResult addMissing(const quorvane::PatternSet& from);

    // The pictures' colours changed: the views ask for them again.
    void picturesChanged();

    // Whether each edit is a step of the document's history (Document::setSet's `undoable`);
    // off by default, as the main window's sets have no undo of their own.
    void setUndoableEdits(bool undoable) { undoable_ = undoable; }

  signals:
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
    // Puts the list's set into the document.
    void store();
    void changedRow(std::size_t row, const Swap& swap);
    // Moves one row to before row `before` (Qt's numbering).
    void moveOne(std::size_t row, int before, const Swap& swap);
    // Takes the document's set after a change made elsewhere.
    void follow(int display);

    QPointer<Document> document_;
    int display_;
    // The document's set as the views last heard of it: it changes only between the model's
    // notifications, as Qt's views require.
    quorvane::PatternSet shown_;
    bool storing_ = false;
    bool undoable_ = false;
    PatternPictures& pictures_;
};
