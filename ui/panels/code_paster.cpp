/*
 * Takes pasted source text and puts its values into a digit, the matrix or a display's set.
 * paste() reads the text, plans a target and either acts at once or asks for the display first;
 * pasteValue() and pasteSet() then fit the values to the chosen one. A set is replaced through
 * replaceSet() only after the question about it is answered with a yes. Answers may come later, so
 * the callbacks carry copies of what was read and test that the paster is still there. Outcomes go
 * to the host's status line.
 */
#include "code_paster.h"

#include <algorithm>
#include <array>
#include <variant>

#include "code_paste.h"
#include "document.h"
#include "panel_form.h"
#include "panel_host.h"
#include "paste_names.h"
#include "set_commands.h"
#include "utf8_qstring.h"

namespace {

using quorvane::DisplayKind;

using panel_form::indexOf;
using panel_form::slot;

constexpr std::array<DisplayKind, 2> kDigits = {DisplayKind::Digit1, DisplayKind::Digit2};

// Pads to two digits: 10 gives 0x0A, and a longer value such as 0x1FF keeps its length. Upper case
// is applied before the prefix is joined, so the x stays small.
QString numberText(std::uint64_t value) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

}  // namespace

CodePaster::CodePaster(Document* document, PanelHost* host, QObject* parent)
    : QObject(parent), document_(document), host_(host) {}

void CodePaster::status(const QString& text) {
    if (host_) {
        host_->showStatus(text);
    }
}

// Falls back to the built-in wiring when the document has none for the digit or holds another kind
// in its place. It needs a document; pasteSet() calls it after finding a set there.
quorvane::SegmentWiring CodePaster::digitWiring(DisplayKind digit) const {
    const quorvane::DisplayWiring* wiring = document_->wiring(indexOf(digit));
    const auto* wired = wiring != nullptr ? std::get_if<quorvane::SegmentWiring>(wiring) : nullptr;
    return wired != nullptr
               ? *wired
               : quorvane::SegmentWiring::builtIn(quorvane::descriptionOf(digit).segmentSet());
}

// Puts the question and passes on an answer of nullopt or of one of the choices; another display
// is dropped without calling then. With no question installed, then gets nullopt at once and the
// callers paste nothing.
void CodePaster::askDigit(const QString& question, const std::vector<DisplayKind>& choices,
                          DigitAnswer then) {
    if (!askDigit_) {
        then(std::nullopt);
        return;
    }
    // The answer may come after this paster or its document went.
    askDigit_(question, choices,
              [self = QPointer<CodePaster>(this), choices,
               then = std::move(then)](std::optional<DisplayKind> display) {
                  if (self && self->document_ &&
                      (!display ||
                       std::find(choices.begin(), choices.end(), *display) != choices.end())) {
                      then(display);
                  }
              });
}

// Returns true when the paste has been taken over by a question, even if the user then declines,
// so paste() must stop. False lets paste() plan as usual.
bool CodePaster::offerDigitTable(const quorvane::PasteResult& read) {
    const std::optional<quorvane::DigitTableOffer> offer = quorvane::digitTableOffer(read);
    if (!offer) {
        return false;
    }
    std::vector<DisplayKind> choices;
    for (const quorvane::DisplayDescription& digit : offer->digits) {
        if (const auto kind = quorvane::windowDisplayOf(digit)) {
            choices.push_back(*kind);
        }
    }
    if (offer->matrixToo) {
        choices.push_back(DisplayKind::Matrix);
    }
    askDigit(QStringLiteral("The pasted code holds %1 values that fit a digit's set. %2 "
                            "Paste them into the set of which display?")
                 .arg(read.code->values.size())
                 .arg(QString::fromStdString(offer->reason)),
             choices, [this, read](std::optional<DisplayKind> display) {
                 if (display) {
                     pasteSet(read, *display);
                 }
             });
    return true;
}

void CodePaster::setDigitQuestion(DigitQuestion question) {
    askDigit_ = std::move(question);
}

void CodePaster::setSetQuestion(SetQuestion question) {
    askSet_ = std::move(question);
}

void CodePaster::paste(const QString& text, std::optional<DisplayKind> focusedDigit) {
    if (!document_) {
        return;
    }
    const quorvane::PasteResult read = quorvane::readPastedCode(text.toStdString());
    std::optional<quorvane::DisplayDescription> focused;
    if (focusedDigit) {
        focused = quorvane::descriptionOf(*focusedDigit);
    }
    // A focused digit already says where the values go, so the offer is made only without one.
    if (!focusedDigit && offerDigitTable(read)) {
        return;
    }
    const quorvane::PastePlan plan = quorvane::planPaste(read, focused);
    if (!plan.target) {
        status(QString::fromStdString(plan.error));
        return;
    }
    switch (*plan.target) {
        case quorvane::PasteTarget::Digit: {
            // The plan may leave the digit open; then the user picks from the two. A value of 10
            // asks "Paste 0x0A into which digit?".
            if (plan.digit) {
                if (const auto digit = quorvane::windowDisplayOf(*plan.digit)) {
                    pasteValue(read, *digit);
                }
                return;
            }
            askDigit(QStringLiteral("Paste %1 into which digit?")
                         .arg(numberText(read.code->values.front())),
                     {kDigits.begin(), kDigits.end()},
                     [this, read](std::optional<DisplayKind> digit) {
                         if (digit) {
                             pasteValue(read, *digit);
                         }
                     });
            return;
        }
        case quorvane::PasteTarget::Matrix: {
            // There is one matrix, so nothing is asked and the fitted pattern goes straight in.
            const quorvane::PasteFit fit = quorvane::fitPaste(
                read, quorvane::DisplayDescription::matrix8x8(), quorvane::PasteUse::Pattern);
            if (!fit.fits()) {
                status(QString::fromStdString(fit.error));
                return;
            }
            document_->setNumbers(Document::kMatrix, fit.patterns.front());
            status(QStringLiteral("Pasted 8 values into the matrix."));
            return;
        }
        case quorvane::PasteTarget::DigitSet: {
            if (plan.digit) {
                if (const auto digit = quorvane::windowDisplayOf(*plan.digit)) {
                    pasteSet(read, *digit);
                }
                return;
            }
            askDigit(QStringLiteral("Paste the %1 entries into the set of which digit?")
                         .arg(plan.entries),
                     {kDigits.begin(), kDigits.end()},
                     [this, read](std::optional<DisplayKind> digit) {
                         if (digit) {
                             pasteSet(read, *digit);
                         }
                     });
            return;
        }
        case quorvane::PasteTarget::MatrixSet:
            pasteSet(read, DisplayKind::Matrix);
            return;
    }
}

// Fits the values to this digit here, since the plan may have been made before the digit was
// chosen. A misfit reports its error and leaves the document alone.
void CodePaster::pasteValue(const quorvane::PasteResult& read, DisplayKind digit) {
    const quorvane::PasteFit fit =
        quorvane::fitPaste(read, quorvane::descriptionOf(digit), quorvane::PasteUse::Pattern);
    if (!fit.fits()) {
        status(QString::fromStdString(fit.error));
        return;
    }
    document_->setNumbers(indexOf(digit), {fit.patterns.front().front()});
    status(QStringLiteral("Pasted %1 into the %2 digit.")
               .arg(numberText(fit.patterns.front().front()),
                    toQString(quorvane::setNoun(quorvane::descriptionOf(digit)))));
}

// Turns the pasted values into a set and asks before it replaces the display's own. The document
// changes only after the answer; the early returns leave it as it was.
void CodePaster::pasteSet(const quorvane::PasteResult& read, DisplayKind display) {
    const quorvane::PatternSet* current = document_ ? document_->set(indexOf(display)) : nullptr;
    if (current == nullptr) {
        status(
            QStringLiteral("The pasted code holds a set, and there are no sets to paste it into."));
        return;
    }
    const quorvane::PasteFit fit =
        quorvane::fitPaste(read, quorvane::descriptionOf(display), quorvane::PasteUse::Set);
    if (!fit.fits()) {
        status(QString::fromStdString(fit.error));
        return;
    }
    std::optional<quorvane::PatternSet> set =
        display == DisplayKind::Matrix
            ? quorvane::pastedMatrixSet(
                  std::get<quorvane::MatrixWiring>(*document_->wiring(Document::kMatrix)), fit)
            : quorvane::pastedDigitSet(digitWiring(display), fit);
    if (!set) {
        status(QStringLiteral("A set holds at most %1 entries.").arg(quorvane::kMaxSetEntries));
        return;
    }
    // The entries may take the names the code's comments give them or, for a digit's entries
    // without any, a character order's; else they are numbered.
    const std::size_t perEntry =
        read.code->grouped ? 1
                           : static_cast<std::size_t>(
                                 quorvane::valueShape(quorvane::descriptionOf(display)).count);
    // namings and namingLabels run in parallel: the user picks a label, and its position finds the
    // names.
    std::vector<std::vector<std::string>> namings;
    QStringList namingLabels;
    // Grouped code counts one step per entry. In flat code an entry can span several values: with
    // a count of 8, 24 values make 3 entries, and perEntry passes that step on.
    std::vector<std::string> names = quorvane::pastedEntryNames(*read.code, perEntry);
    if (!names.empty()) {
        namings.push_back(std::move(names));
        namingLabels << QStringLiteral("from the code's comments");
    } else if (display != DisplayKind::Matrix) {
        // Tried only when the comments gave no names. The orders depend on the number of entries,
        // and the dereference counts on each order listed having names for that number.
        for (const quorvane::CharacterOrder order : quorvane::characterOrdersFor(set->size())) {
            namings.push_back(*quorvane::characterOrderNames(order, set->size()));
            namingLabels << toQString(quorvane::characterOrderLabel(order));
        }
    }
    const QString noun = toQString(quorvane::setNoun(quorvane::descriptionOf(display)));
    // The count picks the wording: with 16 entries present and 10 pasted, the question is whether
    // to replace the 16 entries; with 0 present there is nothing to replace.
    const std::size_t present = current->size();
    const QString found = set->size() == 1 ? QStringLiteral("1 entry")
                                           : QStringLiteral("%1 entries").arg(set->size());
    const QString question =
        present == 0
            ? QStringLiteral("The pasted code holds %1. Put them into the %2 set?").arg(found, noun)
            : QStringLiteral(
                  "The pasted code holds %1. Replace the %2 entries of the %3 set with them?")
                  .arg(found)
                  .arg(present)
                  .arg(noun);
    if (!askSet_) {
        status(QStringLiteral("The %1 set was left as it was.").arg(noun));
        return;
    }
    // The callback owns copies of the set and the namings, since this call may have returned
    // before the answer comes. It is mutable because rename() alters its copy of the set.
    askSet_(question, namingLabels,
            [self = QPointer<CodePaster>(this), display, set = *set, namings, found,
             noun](SetReply reply) mutable {
                if (!self) {
                    return;
                }
                if (!reply.replace) {
                    self->status(QStringLiteral("The %1 set was left as it was.").arg(noun));
                    return;
                }
                // A naming out of range is ignored, and the entries keep the names they have.
                if (reply.naming && *reply.naming >= 0 &&
                    static_cast<std::size_t>(*reply.naming) < namings.size()) {
                    const auto& chosen = namings[static_cast<std::size_t>(*reply.naming)];
                    for (std::size_t k = 0; k < chosen.size() && k < set.size(); ++k) {
                        // An empty name leaves that entry's own: "zero", "", "two" rename entries
                        // 0 and 2 and leave entry 1.
                        if (!chosen[k].empty()) {
                            set.rename(k, chosen[k]);
                        }
                    }
                }
                self->replaceSet(display, set, found);
            });
}

void CodePaster::replaceSet(DisplayKind display, const quorvane::PatternSet& set,
                            const QString& found) {
    const QString noun = toQString(quorvane::setNoun(quorvane::descriptionOf(display)));
    // The document is tested again because it can go while the question is open. setSet() can also
    // refuse, which gives the same message.
    if (!document_ || !document_->setSet(indexOf(display), set)) {
        status(QStringLiteral("The %1 set could not be replaced.").arg(noun));
        return;
    }
    status(QStringLiteral("The %1 set now holds the %2 pasted.").arg(noun, found));
}
