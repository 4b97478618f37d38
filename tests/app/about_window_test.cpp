#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <cmath>

#include <QPushButton>

#include "about_window.h"
#include "app_fixture.h"
#include "build_info.h"
#include "palette.h"
#include "picture_cache.h"
#include "popover.h"
#include "url_link.h"

namespace {

// Stands in for the desktop's browser: records what it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened << url; }
};

class AboutTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        setDarkAppearanceOverride(false);
        app->Event_Opening();
    }

    template <typename T = QLabel>
    static T* control(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

QColor textColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

}  // namespace

TEST_F(AboutTest, ControlsHaveTheirGeometryFontsAndTexts) {
    wAbout about;
    EXPECT_EQ(about.size(), QSize(380, 260));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Quorvane"));

    struct Row {
        const char* name;
        QRect geometry;
        int pixelSize;
        bool bold;
        QString text;
    };
    const Row rows[] = {
        {"AboutSt1", {90, 20, 200, 25}, 20, true, QStringLiteral("Quorvane")},
        {"AboutSt2", {90, 55, 270, 20}, 13, false, QStringLiteral("Version: 1.22 (12 Jun 2024)")},
        {"AboutSt3",
         {90, 75, 270, 20},
         13,
         false,
         QStringLiteral("Copyright ") + QChar(0xA9) + QStringLiteral(" 2024 Tandrel")},
        {"AboutSt5", {90, 160, 270, 20}, 13, false, QStringLiteral("For information or support:")},
        {"AboutSt4", {90, 95, 270, 20}, 13, false, QStringLiteral("All rights reserved.")},
        {"lbBuilt", {10, 235, 360, 20}, 11, false, app->getBuiltStr()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QLabel* label = control(about, row.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), row.geometry);
        EXPECT_EQ(label->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(label->font().bold(), row.bold);
        EXPECT_FALSE(label->font().italic());
        EXPECT_FALSE(label->font().underline());
        EXPECT_EQ(label->text(), row.text);
        EXPECT_TRUE(label->isEnabled());
        EXPECT_TRUE(label->toolTip().isEmpty());
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
        const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
        EXPECT_EQ(horizontal,
                  row.name == std::string_view("lbBuilt") ? Qt::AlignRight : Qt::AlignLeft);
    }
    EXPECT_TRUE(control(about, "lbBuilt")->text().startsWith(QStringLiteral("Built ")));

    auto* link = control<UrlLink>(about, "StaticLink1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), wAbout::makerAddress());
    EXPECT_EQ(link->Url, wAbout::makerAddress());
    EXPECT_FALSE(link->Url.contains(QStringLiteral("://"))) << "a bare host name";
    EXPECT_EQ(link->pos(), QPoint(90, 180));
    EXPECT_EQ(link->height(), 20);
    EXPECT_EQ(link->font().pixelSize(), 13);
    const qreal measure = QFontMetricsF(link->font()).horizontalAdvance(link->text());
    EXPECT_EQ(link->width(), static_cast<int>(std::trunc(measure)));
    EXPECT_NE(link->width(), 100);

    QWidget* icon = control<QWidget>(about, "cIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(30, 20, 48, 48));
    EXPECT_FALSE(icon->isEnabled());
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
}

TEST_F(AboutTest, LinkAndBuildColoursFollowTheAppearance) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDarkAppearanceOverride(dark);
        app->refreshAppearance();
        wAbout about;
        auto* link = control<UrlLink>(about, "StaticLink1");
        const QColor window = about.palette().color(QPalette::Window);
        EXPECT_EQ(textColor(link), dark ? QColor(0x80, 0x80, 0xFF) : QColor(0x00, 0x00, 0xFF));
        // The build line is grey, as dark or light as it must be to stay readable.
        const QColor built = textColor(control(about, "lbBuilt"));
        EXPECT_TRUE(built.red() == built.green() && built.green() == built.blue())
            << built.name().toStdString();
        EXPECT_GE(contrastRatio(built, window), 4.5) << built.name().toStdString();
        EXPECT_LT(contrastRatio(built, window),
                  contrastRatio(about.palette().color(QPalette::WindowText), window))
            << "fainter than the other texts";

        // The colour reaches the screen: the link's drawn text is bluish.
        const QImage drawn = link->grab().toImage();
        bool sawBlue = false;
        for (int y = 0; y < drawn.height() && !sawBlue; ++y) {
            for (int x = 0; x < drawn.width() && !sawBlue; ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                sawBlue = pixel.blue() > 200 && pixel.red() < (dark ? 200 : 120) &&
                          pixel.blue() - pixel.red() > 60;
            }
        }
        EXPECT_TRUE(sawBlue);
    }
}

// An open About box follows a change of appearance at once.
TEST_F(AboutTest, AnOpenBoxFollowsAChangeOfAppearance) {
    wAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QColor lightWindow = about.grab().toImage().pixelColor(300, 140);

    setDarkAppearanceOverride(true);
    app->refreshAppearance();
    // Widgets take a new application palette on the next pass of the event loop.
    QCoreApplication::processEvents();
    const QImage dark = about.grab().toImage();
    EXPECT_LT(relativeLuminance(dark.pixelColor(300, 140)), 0.05)
        << dark.pixelColor(300, 140).name().toStdString();
    auto* link = control<UrlLink>(about, "StaticLink1");
    EXPECT_EQ(textColor(link), QColor(0x80, 0x80, 0xFF));
    EXPECT_GE(contrastRatio(textColor(control(about, "lbBuilt")),
                            about.palette().color(QPalette::Window)),
              4.5);

    setDarkAppearanceOverride(false);
    app->refreshAppearance();
    QCoreApplication::processEvents();
    EXPECT_EQ(about.grab().toImage().pixelColor(300, 140), lightWindow);
    EXPECT_EQ(textColor(link), QColor(0x00, 0x00, 0xFF));
}

// The press that closes the box from outside reaches what it was aimed at, exactly once.
TEST_F(AboutTest, APressOutsideClosesItAndStillReachesTheWidgetUnderIt) {
    QWidget window;
    window.setGeometry(100, 100, 600, 300);
    auto* button = new QPushButton(QStringLiteral("F"), &window);
    button->setGeometry(500, 20, 40, 30);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(440, 250, 150, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);

    wAbout about;
    showAsPopover(&about, anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ASSERT_FALSE(about.geometry().contains(button->mapToGlobal(QPoint(20, 15))));
    // Through the window system, as a real press comes, so that the popup sees it first.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(520, 35));
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() > 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AboutTest, OnlyEscapeAndSpaceCloseIt) {
    struct Case {
        const char* name;
        Qt::Key key;
        bool closes;
    };
    const Case cases[] = {{"Escape", Qt::Key_Escape, true},  {"Space", Qt::Key_Space, true},
                          {"Return", Qt::Key_Return, false}, {"A", Qt::Key_A, false},
                          {"Tab", Qt::Key_Tab, false},       {"Left", Qt::Key_Left, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, c.key);
        EXPECT_EQ(about.isVisible(), !c.closes);
    }
    wAbout about;
    EXPECT_FALSE(about.Event_KeyDown(QString(QChar(27))));
    EXPECT_FALSE(about.Event_KeyDown(QStringLiteral("\r")));
    EXPECT_FALSE(about.Event_KeyDown(QString()));
}

TEST_F(AboutTest, PressOnTheWindowClosesItPressOnTheLinkOpensTheSite) {
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");

    {
        wAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(300, 140));
        EXPECT_FALSE(about.isVisible());
    }
    {
        wAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        auto* link = control<UrlLink>(about, "StaticLink1");
        const QRect before = link->geometry();
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_TRUE(about.isVisible()) << "the link keeps its press to itself";
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(browser.opened.first(),
                  QUrl(QStringLiteral("https://") + wAbout::makerAddress()));
        EXPECT_EQ(link->Url, wAbout::makerAddress());
        EXPECT_EQ(link->geometry(), before);
        EXPECT_EQ(link->text(), wAbout::makerAddress());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(AboutTest, PopoverSitsLeftOfTheAnchorCentredWithItsPointerTowardsIt) {
    QWidget anchor;
    anchor.setGeometry(600, 300, 157, 20);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    const QRect target(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());

    wAbout about;
    showAsPopover(&about, &anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QRect popup = about.geometry();
    EXPECT_EQ(popup.size(), QSize(380, 260));
    EXPECT_EQ(popup.right() + 1 + popoverPointerLength(), target.left());
    EXPECT_EQ(popup.top() + popup.height() / 2, target.top() + target.height() / 2);

    auto* pointer = about.findChild<QWidget*>(QStringLiteral("popoverPointer"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->isVisible());
    const QRect tip = pointer->geometry();
    EXPECT_EQ(tip.right() + 1, target.left()) << "the tip touches the anchor";
    EXPECT_LE(tip.left(), popup.right()) << "the pointer joins the popup";
    EXPECT_EQ(tip.top() + tip.height() / 2, target.top() + target.height() / 2);

    about.close();
    EXPECT_FALSE(pointer->isVisible());
}

TEST(Popover, StaysOnScreenNearItsEdges) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(380, 260);
    // Room everywhere: exactly left of the anchor and centred on it.
    EXPECT_EQ(popoverPosition(size, QRect(735, 427, 157, 20), screen), QPoint(735 - 10 - 380, 307));
    // Near the top and the bottom: moved down or up just enough.
    EXPECT_EQ(popoverPosition(size, QRect(735, 10, 157, 20), screen), QPoint(345, 0));
    EXPECT_EQ(popoverPosition(size, QRect(735, 780, 157, 20), screen), QPoint(345, 800 - 260));
    // No room on the left: kept on screen.
    EXPECT_EQ(popoverPosition(size, QRect(100, 400, 157, 20), screen).x(), 0);
    // No screen known: the plain placement.
    EXPECT_EQ(popoverPosition(size, QRect(100, 10, 157, 20), QRect()), QPoint(-290, -110));
}

TEST_F(AboutTest, PictureIsDecodedOnceHoweverManyWindowsPaintIt) {
    for (int i = 0; i < 3; ++i) {
        wAbout about;
        QWidget* icon = control<QWidget>(about, "cIcon");
        const QImage drawn = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(drawn.size(), QSize(48, 48) * icon->devicePixelRatio());
        // The middle bar of the red digit and the dark tile beside it.
        const QColor bar = drawn.pixelColor(22, 24);
        EXPECT_GT(bar.red(), 200);
        EXPECT_LT(bar.green(), 120);
        const QColor tile = drawn.pixelColor(6, 24);
        EXPECT_LT(tile.red(), 80);
    }
    EXPECT_EQ(pictureDecodeCount(), 1);
    EXPECT_EQ(sevensegred48Picture().size(), QSize(48, 48));
    EXPECT_EQ(pictureDecodeCount(), 1);
}

#include "about_window_test.moc"
