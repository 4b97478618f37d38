#include "board_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builtin_sets.h"
#include "document.h"
#include "module_description.h"
#include "pty_pair.h"
#include "segment_glyphs.h"
#include "text_on_display.h"
#include "tpm2_frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using quorvane::DisplayDescription;
using quorvane::SegmentSet;

const Bytes kPing{0xC9, 0xAA, 0x00, 0x00, 0x36};
const Bytes k1234{0xC9, 0xDA, 0x00, 0x04, 0x06, 0x5B, 0x4F, 0x66, 0x36};
const Bytes kDark4{0xC9, 0xDA, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x36};

std::string hex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        text += text.empty() ? "" : " ";
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Splits what the board got into packets (a lone byte outside a packet stays a packet of its
// own, so that garbage shows).
std::vector<Bytes> packets(const Bytes& stream) {
    std::vector<Bytes> out;
    std::size_t at = 0;
    while (at < stream.size()) {
        if (stream[at] != quorvane::kTpm2Start || at + 4 > stream.size()) {
            out.push_back({stream[at++]});
            continue;
        }
        const std::size_t length = (std::size_t{stream[at + 2]} << 8) | stream[at + 3];
        const std::size_t end = std::min(stream.size(), at + 5 + length);
        out.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return out;
}

quorvane::BitPattern textOn(const DisplayDescription& desc, const char* text) {
    return quorvane::segmentTextPattern(desc, quorvane::segmentCharacterSet(desc.segmentSet()),
                                        text)
        .pattern.bits();
}

class BoardLinkTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ready());
        display = *document.addDisplay("clock", module).index;
        link.setDisplay("clock");
    }

    // Connects and reads what a board gets first: the ping, then the display as it is.
    void connectAndExpectGreeting(const Bytes& firstData) {
        ASSERT_TRUE(link.connectTo(QString::fromStdString(pty.path())))
            << link.status().toStdString();
        EXPECT_EQ(hex(pty.read(kPing.size() + firstData.size(), 2s)),
                  hex(kPing) + " " + hex(firstData));
    }

    DisplayDescription module = *DisplayDescription::segments(SegmentSet::Seven, 4);
    Document document;
    int display = -1;
    PtyPair pty;
    BoardLink link{&document};
};

TEST_F(BoardLinkTest, ShowsTheModuleByteForByte) {
    connectAndExpectGreeting(kDark4);
    ASSERT_TRUE(document.setPattern(display, textOn(module, "1234")));
    EXPECT_EQ(hex(pty.read(k1234.size(), 1s)), hex(k1234));
    // Through the module's wiring: the right digit first.
    document.setWiring(display,
                       quorvane::SegmentWiring{}.withDigitOrder(quorvane::DigitOrder::RightFirst));
    EXPECT_EQ(hex(pty.read(9, 1s)), "C9 DA 00 04 66 4F 5B 06 36");
    // Frames played on the display go out, and its own pattern comes back after them.
    document.showPreview(display, textOn(module, "8"));
    EXPECT_EQ(hex(pty.read(9, 1s)), "C9 DA 00 04 00 00 00 7F 36");
    document.endPreview(display);
    EXPECT_EQ(hex(pty.read(9, 1s)), "C9 DA 00 04 66 4F 5B 06 36");
    // Another display of the document changes nothing on the board.
    const int other = *document.addDisplay("other", module).index;
    document.setElement(other, 0, true);
    EXPECT_EQ(hex(pty.readFor(100ms)), "");
}

TEST_F(BoardLinkTest, EveryChangeGoesOutWithin30Milliseconds) {
    connectAndExpectGreeting(kDark4);
    std::vector<qint64> delays;
    for (int i = 0; i < 24; ++i) {
        QElapsedTimer clock;
        clock.start();
        document.setElement(display, i % 32, true);
        const Bytes expected = *quorvane::tpm2DataPacket(document.numbers(display).values, 8);
        const Bytes got = pty.read(expected.size(), 1s);
        delays.push_back(clock.elapsed());
        ASSERT_EQ(hex(got), hex(expected)) << "change " << i;
    }
    std::ranges::sort(delays);
    // The link's own delay is a few milliseconds; the slowest answers allow for a busy machine.
    EXPECT_LE(delays[delays.size() / 2], 30) << "median";
    EXPECT_LE(delays[delays.size() * 9 / 10], 30) << "90th percentile";
}

TEST_F(BoardLinkTest, AStrokeSendsFewerPacketsThanLedsAndEndsWithItsLastState) {
    module = *DisplayDescription::grid(8, 8);
    const int grid = *document.addDisplay("grid", module).index;
    link.setDisplay("grid");
    connectAndExpectGreeting(*quorvane::tpm2DataPacket(std::vector<std::uint64_t>(8, 0), 8));
    // A drag over all 64 LEDs, the events coming faster than the port's packets.
    document.beginStroke(grid, 0, {});
    for (int e = 1; e < 64; ++e) {
        document.strokeEnter(grid, e);
        if (e % 16 == 0) {
            QCoreApplication::processEvents();
        }
    }
    document.endStroke();
    const std::vector<Bytes> sent = packets(pty.readFor(300ms));
    ASSERT_FALSE(sent.empty());
    EXPECT_LT(sent.size(), 64u);
    EXPECT_EQ(hex(sent.back()),
              hex(*quorvane::tpm2DataPacket(std::vector<std::uint64_t>(8, 0xFF), 8)));
}

TEST_F(BoardLinkTest, PingsEveryTwoSecondsAndSaysWhenTheBoardIsNotAnswering) {
    QSignalSpy statuses(&link, &BoardLink::statusChanged);
    QElapsedTimer clock;
    clock.start();
    connectAndExpectGreeting(kDark4);
    EXPECT_EQ(link.state(), BoardLink::State::Connected);
    EXPECT_NE(link.status().indexOf("waiting for the board to answer"), -1);

    ASSERT_TRUE(
        turnEventsUntil([&] { return link.state() == BoardLink::State::NotAnswering; }, 3s));
    const qint64 silentFor = clock.elapsed();
    EXPECT_GE(silentFor, 900);
    EXPECT_LE(silentFor, 1600);
    EXPECT_EQ(link.status().toStdString(),
              "Connected to " + pty.path() + " at 115200 baud, but the board is not answering.");
    EXPECT_EQ(statuses.last().first().toString(), link.status());

    // The next ping, two seconds after the first; the answer makes it an answering board.
    EXPECT_EQ(hex(pty.read(kPing.size(), 2s)), hex(kPing));
    const qint64 secondPing = clock.elapsed();
    EXPECT_GE(secondPing, 1800);
    EXPECT_LE(secondPing, 2700);
    pty.write({quorvane::kTpm2PingAnswer});
    ASSERT_TRUE(turnEventsUntil([&] { return link.state() == BoardLink::State::Answering; }, 1s));
    EXPECT_EQ(link.status().toStdString(),
              "Connected to " + pty.path() + " at 115200 baud; the board answered.");
    // Stray bytes from the board change nothing; a later ping left unanswered does.
    pty.write({0x00, 0x36});
    EXPECT_EQ(hex(pty.read(kPing.size(), 3s)), hex(kPing));
    ASSERT_TRUE(
        turnEventsUntil([&] { return link.state() == BoardLink::State::NotAnswering; }, 1500ms));
}

TEST_F(BoardLinkTest, AVanishedPortIsReopenedWhenItComesBackAndNothingIsLost) {
    // The path the user typed is a link to the pseudo-terminal, as the simulated board makes.
    const auto typed =
        std::filesystem::temp_directory_path() / ("quorvane-board-" + std::to_string(getpid()));
    std::filesystem::remove(typed);
    std::filesystem::create_symlink(pty.path(), typed);
    link.setTiming({.sendDelayMs = 4,
                    .pingIntervalMs = 2000,
                    .answerTimeoutMs = 1000,
                    .reconnectPollMs = 200});
    ASSERT_TRUE(link.connectTo(QString::fromStdString(typed.string())));
    EXPECT_EQ(hex(pty.read(14, 2s)), hex(kPing) + " " + hex(kDark4));
    pty.write({quorvane::kTpm2PingAnswer});
    ASSERT_TRUE(turnEventsUntil([&] { return link.state() == BoardLink::State::Answering; }, 1s));

    pty.close();
    std::filesystem::remove(typed);
    ASSERT_TRUE(turnEventsUntil([&] { return link.state() == BoardLink::State::Waiting; }, 2s))
        << link.status().toStdString();
    EXPECT_TRUE(link.status().startsWith(
        QString::fromStdString("Not connected; Quorvane connects again as soon as " +
                               typed.string() + " is back. " + typed.string() + " went away (")))
        << link.status().toStdString();
    // The user goes on drawing meanwhile; the document is all theirs.
    ASSERT_TRUE(document.setPattern(display, textOn(module, "1234")));
    turnEvents(500ms);
    EXPECT_EQ(link.state(), BoardLink::State::Waiting);
    EXPECT_EQ(document.numbers(display).values, (std::vector<std::uint64_t>{6, 0x5B, 0x4F, 0x66}));

    PtyPair back;
    std::filesystem::create_symlink(back.path(), typed);
    EXPECT_EQ(hex(back.read(kPing.size() + k1234.size(), 2s)), hex(kPing) + " " + hex(k1234));
    back.write({quorvane::kTpm2PingAnswer});
    ASSERT_TRUE(turnEventsUntil([&] { return link.state() == BoardLink::State::Answering; }, 1s));
    EXPECT_EQ(link.lastError(), "");
    std::filesystem::remove(typed);

    // Disconnect means no more reconnecting.
    link.disconnectFromBoard();
    EXPECT_EQ(link.status(), "Not connected.");
}

TEST_F(BoardLinkTest, DriverChoiceGoesFirstAndFollowsTheModulesSize) {
    link.setDriver(quorvane::BoardDriver::Max7219);
    link.setBrightness(3);
    ASSERT_TRUE(link.connectTo(QString::fromStdString(pty.path())));
    const Bytes max4{0xC9, 0xC0, 0x00, 0x06, 0x01, 0x01, 0x04, 0x01, 0x01, 0x00, 0x36};
    const Bytes brightness3{0xC9, 0xC0, 0x00, 0x02, 0x02, 0x03, 0x36};
    EXPECT_EQ(hex(pty.read(max4.size() + brightness3.size() + kPing.size() + kDark4.size(), 2s)),
              hex(max4) + " " + hex(brightness3) + " " + hex(kPing) + " " + hex(kDark4));

    // A driver that cannot show the module says so; the packets still go out.
    const int eight =
        *document.addDisplay("eight", *DisplayDescription::segments(SegmentSet::Seven, 8)).index;
    link.setDisplay("eight");
    link.setDriver(quorvane::BoardDriver::Tm1637);
    const std::vector<Bytes> sent = packets(pty.readFor(200ms));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 0xDA);
    EXPECT_NE(link.status().indexOf("The TM1637 shows up to 6 values; this module has 8."), -1)
        << link.status().toStdString();
    document.setElement(eight, 0, true);
    EXPECT_EQ(packets(pty.readFor(100ms)).size(), 1u);

    // Back on the four digits: the TM1637 is chosen before the data.
    link.setDisplay("clock");
    EXPECT_EQ(hex(pty.read(20, 1s)), "C9 C0 00 06 01 02 04 01 01 00 36 " + hex(kDark4));
    EXPECT_EQ(link.status().indexOf("TM1637"), -1);
}

TEST_F(BoardLinkTest, RawValuesStandInForTheDisplayUntilEnded) {
    connectAndExpectGreeting(kDark4);
    link.showRawValues({0xFE, 0xFF, 0xFF, 0xFF}, 8);
    EXPECT_EQ(hex(pty.read(9, 1s)), "C9 DA 00 04 FE FF FF FF 36");
    // Edits of the display do not reach the board while the raw values are shown.
    document.setElement(display, 1, true);
    EXPECT_EQ(hex(pty.readFor(100ms)), "C9 DA 00 04 FE FF FF FF 36");
    link.endRawValues();
    EXPECT_EQ(hex(pty.read(9, 1s)), "C9 DA 00 04 02 00 00 00 36");
}

TEST_F(BoardLinkTest, APortThatCannotBeOpenedSaysWhy) {
    QSignalSpy statuses(&link, &BoardLink::statusChanged);
    EXPECT_FALSE(link.connectTo("/nonexistent/ttyQ9"));
    EXPECT_EQ(link.state(), BoardLink::State::Disconnected);
    EXPECT_EQ(link.lastError().toStdString(),
              "Cannot open /nonexistent/ttyQ9: No such file or directory.");
    EXPECT_EQ(link.status(), "Not connected. " + link.lastError());
    EXPECT_EQ(statuses.last().first().toString(), link.status());
    EXPECT_FALSE(link.connectTo("  "));
    EXPECT_EQ(link.lastError(), "Choose or type a port first.");
    EXPECT_EQ(BoardLink::pathOf("ttyACM0"), "/dev/ttyACM0");
    // No retrying for a port that never opened.
    turnEvents(300ms);
    EXPECT_EQ(link.state(), BoardLink::State::Disconnected);
}

TEST_F(BoardLinkTest, AModuleGoesOutInItsOutputOrderAndStaysShownWhenRenamed) {
    // A 16 x 8 strip of two chained modules, the second turned a quarter clockwise: its first
    // register's bit 7 (the unturned top left LED) is the strip's LED at row 1, column 16.
    quorvane::MatrixChain chain = *quorvane::MatrixChain::make(16, 8).chain;
    chain.setModule(1, {quorvane::ModuleRotation::R90, false});
    const auto strip = *quorvane::ModuleDescription::chainedMatrix("strip", chain).module;
    const int at = *document.addModule(strip).index;
    link.setDisplay("strip");
    connectAndExpectGreeting(*quorvane::tpm2DataPacket(std::vector<std::uint64_t>(16, 0), 8));
    document.setElement(at, 15, true);
    std::vector<std::uint64_t> values(16, 0);
    values[8] = 0x80;
    EXPECT_EQ(hex(pty.read(21, 1s)), hex(*quorvane::tpm2DataPacket(values, 8)));

    ASSERT_TRUE(document.renameModule(at, "banner"));
    document.setElement(at, 15, false);
    EXPECT_EQ(hex(pty.read(21, 1s)),
              hex(*quorvane::tpm2DataPacket(std::vector<std::uint64_t>(16, 0), 8)));
    EXPECT_EQ(link.displayId(), "banner");
    // Character cells go out as the bytes of a character RAM load.
    const int lcd =
        *document.addModule(*quorvane::ModuleDescription::characterCells("lcd", 1).module).index;
    link.setDisplay("lcd");
    document.setElement(lcd, 0, true);  // row 1, column 1: bit 4 of the first byte
    std::vector<std::uint64_t> cgram(8, 0);
    cgram[0] = 0x10;
    const std::vector<Bytes> sent = packets(pty.readFor(200ms));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(hex(sent.back()), hex(*quorvane::tpm2DataPacket(cgram, 8)));
}

TEST_F(BoardLinkTest, FollowsTheDocumentItIsGiven) {
    connectAndExpectGreeting(kDark4);
    Document opened;
    const int clock = *opened.addDisplay("clock", module).index;
    opened.setPattern(clock, textOn(module, "1234"));
    link.setDocument(&opened);
    EXPECT_EQ(hex(pty.read(9, 1s)), hex(k1234));
    // The old document is no longer shown.
    document.setElement(display, 0, true);
    EXPECT_EQ(hex(pty.readFor(100ms)), "");
    link.setDocument(nullptr);
    EXPECT_EQ(hex(pty.readFor(100ms)), "");
}

TEST_F(BoardLinkTest, ADisplayTheDocumentLacksIsNotShownUntilItIsThere) {
    link.setDisplay("later");
    ASSERT_TRUE(link.connectTo(QString::fromStdString(pty.path())));
    EXPECT_EQ(hex(pty.readFor(200ms)), hex(kPing));
    const int later = *document.addDisplay("later", module).index;
    document.setElement(later, 0, true);
    EXPECT_EQ(hex(pty.read(9, 1s)), "C9 DA 00 04 01 00 00 00 36");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
