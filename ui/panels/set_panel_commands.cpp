// The set panel's commands on the shown set and its selected entry: add, replace, rename,
// remove, move, show, the built-in set, and a character typed on a digit.
#include <QComboBox>
#include <QListView>

#include <algorithm>
#include <string>

#include "builtin_sets.h"
#include "document.h"
#include "panel_form.h"
#include "set_commands.h"
#include "set_list_model.h"
#include "set_panel.h"

namespace {

using panel_form::indexOf;
using panel_form::noun;
using quorvane::DisplayKind;

QString quoted(const std::string& name) {
    return panel_form::quoted(QString::fromStdString(name));
}

}  // namespace

// The document keeps a display's pattern as bits, and fromBits rebuilds a pattern of the display's
// shape from them. The result is empty when the document is gone, when it has no such display, or
// when fromBits gives none; addCurrentPattern and replaceSelected then return without a message.
std::optional<quorvane::Pattern> SetPanel::patternOnDisplay(DisplayKind display) {
    if (display == DisplayKind::Matrix) {
        // What is taken must be what the matrix shows, not a frame being played.
        stop();
    }
    if (!document_) {
        return std::nullopt;
    }
    const Document::Display* shown = document_->display(indexOf(display));
    return shown != nullptr ? quorvane::Pattern::fromBits(shown->desc, shown->pattern)
                            : std::nullopt;
}

void SetPanel::addCurrentPattern() {
    const DisplayKind display = shownDisplay();
    const std::optional<quorvane::Pattern> current = patternOnDisplay(display);
    if (!current) {
        return;
    }
    // The edit goes through the list's model, which reports where the entry ended up; that index
    // serves both the selection and the lookup of the name, since just a pattern was passed in.
    const quorvane::SetEditResult result = model(display)->add(*current);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    select(display, result.index);
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, an entry named "%2" would have its own name taken as the place for the noun.
    status(QStringLiteral("Added %1 to the %2 set.")
               .arg(quoted(set(display).get(result.index)->name), noun(display)));
}

void SetPanel::replaceSelected() {
    // The selection is checked before the pattern is read, because reading the matrix stops
    // playback. Without a selected entry the command leaves playback running.
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    const std::optional<quorvane::Pattern> current = patternOnDisplay(display);
    if (!current) {
        return;
    }
    const quorvane::SetEditResult result = model(display)->replace(*row, *current);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    status(QStringLiteral("%1 in the %2 set now has the pattern on the display.")
               .arg(quoted(set(display).get(result.index)->name), noun(display)));
}

// Opens the list's in-place editor on the entry. The typed name reaches the set through the model
// when the editor commits, so no name is checked and no status is set here.
void SetPanel::renameSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    QListView* view = list(shownDisplay());
    view->setFocus(Qt::OtherFocusReason);
    view->edit(model(shownDisplay())->index(static_cast<int>(*row)));
}

// Several selected entries are removed from a copy that then replaces the whole set; a single one
// is removed through the model, which gives a message when it refuses.
void SetPanel::removeSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    const std::vector<std::size_t> rows = selectedEntries();
    if (rows.size() > 1) {
        // The removal is done on a copy, so the shown set is untouched until replaceSet accepts
        // the result.
        quorvane::PatternSet trimmed = set(display);
        const std::size_t removed = quorvane::removeEntries(trimmed, rows);
        if (!replaceSet(display, trimmed)) {
            return;
        }
        // An empty set has no row to select, and size() - 1 would wrap round to a huge unsigned
        // number. Otherwise the row is held inside what is left: with rows 3 and 4 taken from five
        // entries, min(3, 3 - 1) selects row 2.
        if (!trimmed.empty()) {
            select(display, std::min(rows.front(), trimmed.size() - 1));
        }
        status(
            QStringLiteral("Removed %1 entries from the %2 set.").arg(removed).arg(noun(display)));
        return;
    }
    // The name is copied before the removal, as the entry can no longer be looked up for the
    // status text afterwards. It stays empty if the row has no entry.
    const std::string name = set(display).get(*row) ? set(display).get(*row)->name : std::string();
    const quorvane::SetEditResult result = model(display)->remove(*row);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    // The next entry takes the removed one's place in the selection, or the last one.
    const std::size_t size = set(display).size();
    // The size is read after the removal. If result.index is 4 and four entries are left, min(4,
    // 3) selects row 3; if it is 1, row 1 is selected, which now holds the following entry.
    if (size > 0) {
        select(display, std::min(result.index, size - 1));
    }
    status(QStringLiteral("Removed %1 from the %2 set.").arg(quoted(name), noun(display)));
}

void SetPanel::moveSelectedUp() {
    moveSelected(true);
}

void SetPanel::moveSelectedDown() {
    moveSelected(false);
}

// Several entries move together on a copy of the set, a single one through the model. Both
// directions share this path, so the selection is handled alike for up and down.
void SetPanel::moveSelected(bool up) {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    std::vector<std::size_t> rows = selectedEntries();
    if (rows.size() > 1) {
        quorvane::PatternSet moved = set(display);
        // When moveEntries returns false, replaceSet is not called, and the set and the selection
        // stay as they were without a message. The selection is made from the same vector that was
        // handed to moveEntries, so it relies on the rows which that call leaves there.
        if (quorvane::moveEntries(moved, rows, up) && replaceSet(display, moved)) {
            selectEntries(rows);
        }
        return;
    }
    const quorvane::SetEditResult result =
        up ? model(display)->moveUp(*row) : model(display)->moveDown(*row);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    // The selection moves with the entry.
    select(display, result.index);
}

void SetPanel::showSelected() {
    if (const std::optional<std::size_t> row = selectedEntry()) {
        showEntry(shownDisplay(), *row);
        // The entry is looked up again for its name, so a row that is not in the set gives no
        // status.
        if (const quorvane::PatternEntry* entry = set(shownDisplay()).get(*row)) {
            status(QStringLiteral("Showing %1 of the %2 set.")
                       .arg(quoted(entry->name), noun(shownDisplay())));
        }
    }
}

// Serves both the show command and a typed character. It changes the document's pattern and leaves
// the list's selection to the caller. An index outside the set or a missing document returns
// before stop(), so playback then goes on.
void SetPanel::showEntry(DisplayKind display, std::size_t index) {
    const quorvane::PatternEntry* entry = set(display).get(index);
    if (!document_ || entry == nullptr) {
        return;
    }
    if (display == DisplayKind::Matrix) {
        // The matrix is to show the entry, not the frame being played.
        stop();
    }
    document_->setPattern(indexOf(display), entry->pattern.bits());
}

void SetPanel::loadBuiltinSet() {
    const DisplayKind display = shownDisplay();
    const quorvane::PatternSet& current = set(display);
    // An empty set has nothing to lose, so the built-in one is loaded without a question.
    if (current.empty()) {
        loadBuiltinSet(display, BuiltinChoice::Replace);
        return;
    }
    // The second place takes a whole phrase so that the number agrees with its noun: a set of one
    // gives "1 entry", a set of three "3 entries".
    const QString question =
        QStringLiteral(
            "The %1 set has %2. Replace them with the built-in set, or add the "
            "built-in entries it is missing?")
            .arg(noun(display), current.size() == 1
                                    ? QStringLiteral("1 entry")
                                    : QStringLiteral("%1 entries").arg(current.size()));
    // Without a way to ask, a set that has entries is left as it is rather than replaced unasked.
    if (!ask_) {
        return;
    }
    // The answer may come after the panel is destroyed, and the QPointer is null by then. The
    // display is captured by value, so the answer applies to the set the question was about, even
    // if another display is shown in the meantime.
    ask_(display, question, [self = QPointer<SetPanel>(this), display](BuiltinChoice choice) {
        if (self) {
            self->loadBuiltinSet(display, choice);
        }
    });
}

void SetPanel::loadBuiltinSet(DisplayKind display, BuiltinChoice choice) {
    const quorvane::PatternSet whole = quorvane::builtinSet(quorvane::descriptionOf(display));
    // The range chosen beside the button; a reversed range is the same range.
    const auto first = static_cast<std::size_t>(std::max(0, builtinFrom_->currentIndex()));
    const auto last = static_cast<std::size_t>(std::max(0, builtinTo_->currentIndex()));
    const quorvane::PatternSet builtin =
        quorvane::entryRange(whole, std::min(first, last), std::max(first, last)).value_or(whole);
    switch (choice) {
        case BuiltinChoice::Cancel:
            return;
        case BuiltinChoice::Replace:
            if (!replaceSet(display, builtin)) {
                return;
            }
            status(QStringLiteral("Loaded the built-in %1 set: %2 entries.")
                       .arg(noun(display))
                       .arg(builtin.size()));
            return;
        // The model merges the chosen range into the present entries, and the status text is made
        // from the counts or outcome it returns.
        case BuiltinChoice::AddMissing: {
            const quorvane::MergeResult result = model(display)->addMissing(builtin);
            status(QString::fromStdString(
                quorvane::mergeMessage(quorvane::descriptionOf(display), result)));
            return;
        }
    }
}

void SetPanel::characterTyped(int display, const QString& text) {
    // Characters go to the digits; the matrix has no typing of characters.
    if (display != Document::kDigit1 && display != Document::kDigit2) {
        return;
    }
    const DisplayKind kind =
        display == Document::kDigit2 ? DisplayKind::Digit2 : DisplayKind::Digit1;
    if (text.isEmpty()) {
        return;
    }
    // The text is converted to UTF-8 and looked up whole, so a character of several bytes is not
    // cut.
    const std::string typed = text.toStdString();
    const std::optional<std::size_t> found = set(kind).findCharacter(typed);
    if (!found) {
        status(
            QString::fromStdString(quorvane::noEntryMessage(quorvane::descriptionOf(kind), typed)));
        return;
    }
    // The empty status clears what an earlier character may have left, such as the message that it
    // has no entry.
    status(QString());
    showEntry(kind, *found);
    select(kind, *found);
}
