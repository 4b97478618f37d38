// The board dock, the Board menu and the wiring wizard's dialog on a document of their own, with
// a pseudo-terminal standing in for the board.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

#include "board_dock.h"
#include "board_link.h"
#include "board_menu.h"
#include "document.h"
#include "module_picture.h"
#include "named_combo_box.h"
#include "pty_pair.h"
#include "tpm2_decoder.h"
#include "wiring_wizard.h"
#include "wiring_wizard_dialog.h"
#include "wizard_session.h"

namespace {

using namespace std::chrono_literals;
using quorvane::DisplayDescription;
using Bytes = std::vector<std::uint8_t>;

QPushButton* buttonNamed(QWidget& parent, const QString& name) {
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->accessibleName() == name) {
            return button;
        }
    }
    return nullptr;
}

class BoardPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ready());
        display = *document.addDisplay("clock", four).index;
        link.setDisplay("clock");
    }

    // The values of the next data packet the board gets (pings and commands are passed over).
    std::optional<std::vector<std::uint64_t>> nextData(std::size_t bytesPerValue = 1) {
        quorvane::Tpm2Decoder decoder;
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < until) {
            for (const auto& event : decoder.feed(pty.read(1, 50ms))) {
                if (event.kind == quorvane::Tpm2Event::Kind::Packet &&
                    event.type == quorvane::Tpm2PacketType::Data) {
                    std::vector<std::uint64_t> values;
                    for (std::size_t i = 0; i + bytesPerValue <= event.payload.size();
                         i += bytesPerValue) {
                        std::uint64_t v = 0;
                        for (std::size_t b = 0; b < bytesPerValue; ++b) {
                            v = v << 8 | event.payload[i + b];
                        }
                        values.push_back(v);
                    }
                    return values;
                }
            }
        }
        return std::nullopt;
    }

    void connectLink() {
        ASSERT_TRUE(link.connectTo(QString::fromStdString(pty.path())));
        ASSERT_TRUE(nextData());
    }

    const DisplayDescription four = *DisplayDescription::segments(quorvane::SegmentSet::Seven, 4);
    Document document;
    int display = -1;
    PtyPair pty;
    BoardLink link{&document};
};

TEST_F(BoardPanelTest, TheDockConnectsToATypedPathAndShowsTheStatus) {
    BoardDock dock(&link);
    dock.show();
    auto* port = dock.findChild<NamedComboBox*>("boardPort");
    auto* speed = dock.findChild<NamedComboBox*>("boardSpeed");
    auto* status = dock.findChild<QLabel*>("boardStatus");
    auto* connect = dock.findChild<QPushButton*>("boardConnect");
    auto* disconnect = dock.findChild<QPushButton*>("boardDisconnect");
    ASSERT_TRUE(port && speed && status && connect && disconnect);
    EXPECT_EQ(port->accessibleName(), "Board port");
    EXPECT_EQ(status->accessibleName(), "Board status");
    EXPECT_EQ(connect->accessibleName(), "Connect");
    EXPECT_EQ(disconnect->accessibleName(), "Disconnect");
    EXPECT_EQ(speed->currentText(), "115200");
    EXPECT_EQ(status->text(), "Not connected.");
    EXPECT_FALSE(disconnect->isEnabled());

    port->setCurrentText(QString::fromStdString(pty.path()));
    speed->setCurrentText("57600");
    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_EQ(link.speed(), 57600);
    EXPECT_EQ(status->text().toStdString(),
              "Connected to " + pty.path() + " at 57600 baud; waiting for the board to answer.");
    EXPECT_TRUE(disconnect->isEnabled());
    ASSERT_TRUE(nextData());
    pty.write({quorvane::kTpm2PingAnswer});
    EXPECT_TRUE(turnEventsUntil([&] { return status->text().endsWith("the board answered."); }, 1s))
        << status->text().toStdString();

    // The driver chosen goes to the board at once, sized for the module.
    auto* driver = dock.findChild<NamedComboBox*>("boardDriver");
    driver->setCurrentIndex(driver->findText("TM1637"));
    EXPECT_EQ(pty.read(20, 1s), (Bytes{0xC9, 0xC0, 0,    6, 0x01, 2, 4, 1, 1, 0,
                                       0x36, 0xC9, 0xDA, 0, 4,    0, 0, 0, 0, 0x36}));
    auto* brightness = dock.findChild<QSpinBox*>("boardBrightness");
    brightness->setValue(15);
    EXPECT_EQ(pty.read(7, 1s), (Bytes{0xC9, 0xC0, 0, 2, 0x02, 15, 0x36}));

    QTest::mouseClick(disconnect, Qt::LeftButton);
    EXPECT_EQ(status->text(), "Not connected.");
    EXPECT_FALSE(disconnect->isEnabled());

    // A port that cannot be opened: Return in the field tries it, the status says why.
    port->setCurrentText("/nonexistent/tty");
    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(status->text(),
              "Not connected. Cannot open /nonexistent/tty: No such file or directory.");
}

TEST_F(BoardPanelTest, TheBoardMenuFollowsTheLink) {
    BoardDock dock(&link);
    QMenu menu;
    QStringList said;
    BoardMenuParts parts;
    parts.link = &link;
    parts.dock = &dock;
    parts.selectedDisplay = [this] { return display; };
    parts.showMessage = [&](const QString& text) { said << text; };
    fillBoardMenu(&menu, parts);
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text().remove('&');
        }
    }
    EXPECT_EQ(texts, (QStringList{"Connect", "Disconnect", "Wiring wizard", "Board dock"}));
    QAction* wizard = menu.findChild<QAction*>("wiringWizardAction");
    QAction* disconnect = menu.findChild<QAction*>("boardDisconnectAction");
    emit menu.aboutToShow();
    EXPECT_FALSE(wizard->isEnabled());
    EXPECT_FALSE(disconnect->isEnabled());
    // Without a board the wizard says why it cannot run.
    EXPECT_FALSE(openWiringWizard(parts));
    EXPECT_EQ(said.value(0), "Connect the board first: the wizard lights the module through it.");

    dock.portField()->setCurrentText(QString::fromStdString(pty.path()));
    menu.findChild<QAction*>("boardConnectAction")->trigger();
    EXPECT_TRUE(link.isOpen());
    emit menu.aboutToShow();
    EXPECT_TRUE(wizard->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());
    wizard->trigger();
    auto* dialog =
        QApplication::topLevelWidgets().isEmpty() ? nullptr : qobject_cast<WiringWizardDialog*>([] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<WiringWizardDialog*>(w) && w->isVisible()) {
                    return w;
                }
            }
            return static_cast<QWidget*>(nullptr);
        }());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), "Wiring wizard");
    EXPECT_TRUE(link.showingRawValues());
    dialog->reject();
    EXPECT_FALSE(link.showingRawValues());
    disconnect->trigger();
    EXPECT_FALSE(link.isOpen());
}

TEST_F(BoardPanelTest, AttachingGivesAWindowTheDockAndTheMenu) {
    QMainWindow window;
    QMenu* help = window.menuBar()->addMenu("&Help");
    BoardMenuParts parts;
    parts.selectedDisplay = [this] { return display; };
    parts = attachBoard(&window, &document, parts, help->menuAction());
    ASSERT_NE(parts.link, nullptr);
    EXPECT_EQ(parts.link->document(), &document);
    EXPECT_EQ(window.findChild<BoardDock*>(), parts.dock);
    QStringList menus;
    for (QAction* action : window.menuBar()->actions()) {
        menus << action->text().remove('&');
    }
    EXPECT_EQ(menus, (QStringList{"Board", "Help"}));
    // The menu's Connect shows the dock and connects to what it holds.
    parts.dock->portField()->setCurrentText(QString::fromStdString(pty.path()));
    window.findChild<QAction*>("boardConnectAction")->trigger();
    EXPECT_TRUE(parts.link->isOpen());
    EXPECT_FALSE(parts.dock->isHidden());
}

// Answers the dialog as a person at a bench would: reads the probe the board got, works out
// what a display wired as `truth` lights, and clicks that element or "Nothing lit".
void answerFromTheBench(WiringWizardDialog& dialog, const DisplayDescription& desc,
                        const quorvane::DisplayWiring& truth,
                        const std::function<std::optional<std::vector<std::uint64_t>>()>& next) {
    QPushButton* nothing = buttonNamed(dialog, "Nothing lit");
    ModulePicture* picture = dialog.picture();
    picture->resize(400, 160);
    for (int step = 0; step < 100 && !dialog.session()->wizard().finished(); ++step) {
        const auto values = next();
        ASSERT_TRUE(values) << "no probe reached the board";
        quorvane::BitPattern lit(desc.elementCount());
        quorvane::setWiredNumbers(desc, lit, truth, *values);
        const int element = quorvane::soleLitElement(lit);
        if (element < 0) {
            QTest::mouseClick(nothing, Qt::LeftButton);
        } else {
            ASSERT_EQ(picture->elementAt(picture->centreOf(element)), element);
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->centreOf(element).toPoint());
        }
    }
}

TEST_F(BoardPanelTest, TheWizardFindsTheWiringAndDoneSetsIt) {
    connectLink();
    const auto truth =
        quorvane::SegmentWiring::custom(quorvane::SegmentSet::Seven, "g f e d c b a dp", true)
            .wiring->withDigitOrder(quorvane::DigitOrder::RightFirst);
    WiringWizardDialog dialog(&document, display, &link, quorvane::ModuleLayout(four));
    dialog.show();
    QPushButton* done = buttonNamed(dialog, "Done");
    EXPECT_FALSE(done->isEnabled());
    EXPECT_TRUE(dialog.prompt()->text().startsWith("Step 1: the board shows bit 0 of value 1."))
        << dialog.prompt()->text().toStdString();
    answerFromTheBench(dialog, four, truth, [this] { return nextData(); });
    ASSERT_TRUE(dialog.session()->wizard().finished());
    EXPECT_EQ(dialog.prompt()->text(),
              "Wiring found: bit order g f e d c b a dp, right digit first, active low. Done "
              "sets it on the module.");
    EXPECT_TRUE(done->isEnabled());
    // The board shows the module again once the questions are over.
    EXPECT_FALSE(link.showingRawValues());
    const std::size_t steps = document.history().undoCount();
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(*document.wiring(display), quorvane::DisplayWiring(truth));
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    // Through the found wiring the dark module is every bit set.
    std::optional<std::vector<std::uint64_t>> shown;
    for (int i = 0; i < 3 && shown != std::vector<std::uint64_t>(4, 0xFF); ++i) {
        shown = nextData();
    }
    EXPECT_EQ(shown, std::vector<std::uint64_t>(4, 0xFF));
    ASSERT_TRUE(document.undo());
    EXPECT_TRUE(quorvane::isDefaultWiring(*document.wiring(display)));
}

TEST_F(BoardPanelTest, TheWizardSaysWhatItCouldNotPlaceAndChangesNothing) {
    connectLink();
    WiringWizardDialog dialog(&document, display, &link, quorvane::ModuleLayout(four));
    dialog.show();
    QPushButton* nothing = buttonNamed(dialog, "Nothing lit");
    QPushButton* back = buttonNamed(dialog, "Back");
    QPushButton* done = buttonNamed(dialog, "Done");
    ASSERT_TRUE(nothing && back && done);
    // A slip on the first probe, taken back: the same probe again.
    QTest::mouseClick(dialog.picture(), Qt::LeftButton, {},
                      dialog.picture()->centreOf(3).toPoint());
    EXPECT_TRUE(dialog.prompt()->text().startsWith("Step 2"));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(dialog.prompt()->text().startsWith("Step 1: the board shows bit 0 of value 1."))
        << dialog.prompt()->text().toStdString();
    // Nothing ever lights: a board wired to nothing.
    for (int i = 0; i < 100 && !dialog.session()->wizard().finished(); ++i) {
        QTest::mouseClick(nothing, Qt::LeftButton);
    }
    EXPECT_EQ(dialog.prompt()->text(),
              "The wizard could not place everything: No bit lit a segment: is the board "
              "connected, with the right driver, and wired to this module?");
    EXPECT_FALSE(nothing->isEnabled());
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(quorvane::isDefaultWiring(*document.wiring(display)));
}

TEST_F(BoardPanelTest, TheDrawingPicksElementsByMouseAndKeyboard) {
    ModulePicture picture{quorvane::ModuleLayout(*DisplayDescription::grid(8, 8))};
    picture.resize(200, 200);
    picture.show();
    std::vector<int> picked;
    QObject::connect(&picture, &ModulePicture::elementPicked,
                     [&](int element) { picked.push_back(element); });
    for (const int element : {0, 9, 63}) {
        QTest::mouseClick(&picture, Qt::LeftButton, {}, picture.centreOf(element).toPoint());
    }
    // Between the dots and outside the drawing: nothing.
    QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(picked, (std::vector<int>{0, 9, 63}));
    QTest::keyClick(&picture, Qt::Key_Right);
    QTest::keyClick(&picture, Qt::Key_Space);
    EXPECT_EQ(picked.back(), 0);
    EXPECT_EQ(picture.accessibleDescription(), "row 1, column 1");
    QTest::keyClick(&picture, Qt::Key_Left);
    QTest::keyClick(&picture, Qt::Key_Return);
    EXPECT_EQ(picked.back(), 63);
}

}  // namespace

// The application ends before the test library's own objects do (QTest's pointing device).
// Listing the tests starts it too, without CTest's environment: this suite is offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
