/*
 * Tests the UrlLink label and the openUrl() path behind it. Initialize() sets the caption and
 * address and fits the width, hovering changes the font and cursor, and a press sends the address
 * through QDesktopServices. Browser is registered there as the handler for http and https, so the
 * tests can read which URLs would have been opened without starting a real browser.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QTest>
#include <QUrl>

#include <cmath>

#include "app_fixture.h"
#include "open_url.h"
#include "url_link.h"

namespace {

// setUrlHandler() finds the receiving method by its name, "open", so it has to stay a slot of a
// class with Q_OBJECT.
class Browser : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened << url; }
};

int truncatedMeasure(const QFont& font, const QString& text) {
    return static_cast<int>(std::trunc(QFontMetricsF(font).horizontalAdvance(text)));
}

void hover(QWidget* widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        // sendEvent() delivers the event before it returns, so a test can check the label straight
        // after hover() without running an event loop.
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

}  // namespace

using UrlLinkTest = AppTest;

TEST_F(UrlLinkTest, InitializeFitsTheWidthToTheCaptionInTheLabelsOwnFont) {
    QWidget holder;
    UrlLink link(&holder);
    // The width of 100 is there to be replaced by Initialize(); position and height must come
    // through unchanged.
    link.setGeometry(90, 180, 100, 20);
    QFont big = link.font();
    big.setPixelSize(31);
    big.setItalic(true);
    link.setFont(big);
    const QString caption = QStringLiteral("www.example.org/some/longer/path");

    link.Initialize(caption, QStringLiteral("example.org"));

    EXPECT_EQ(link.text(), caption);
    EXPECT_EQ(link.Url, QStringLiteral("example.org"));
    EXPECT_EQ(link.width(), truncatedMeasure(big, caption));
    QFont plain = big;
    plain.setPixelSize(13);
    plain.setItalic(false);
    EXPECT_NE(link.width(), truncatedMeasure(plain, caption)) << "measured in another font";
    EXPECT_EQ(link.pos(), QPoint(90, 180));
    EXPECT_EQ(link.height(), 20);

    // A later text does not refit; only Initialize does.
    link.setText(QStringLiteral("x"));
    EXPECT_EQ(link.width(), truncatedMeasure(big, caption));
}

TEST_F(UrlLinkTest, HoverUnderlinesAndShowsTheHandWithoutChangingTheWidth) {
    QWidget holder;
    UrlLink link(&holder);
    link.setGeometry(0, 0, 100, 20);
    link.Initialize(QStringLiteral("www.tandrel.com"), QStringLiteral("www.tandrel.com"));
    // Taken before the hover, because the underlined font must not lead to a new fit.
    const int width = link.width();
    ASSERT_FALSE(link.font().underline());

    hover(&link, true);
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.width(), width);
    EXPECT_NE(holder.cursor().shape(), Qt::PointingHandCursor)
        << "the label's cursor, not the window's";

    hover(&link, false);
    EXPECT_FALSE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(link.width(), width);
}

TEST_F(UrlLinkTest, PressHandsTheUrlOverUnchangedAndReportsNotConsumed) {
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    QWidget holder;
    UrlLink link(&holder);
    link.Initialize(QStringLiteral("Example"), QStringLiteral("http://example.org/a?b=c"));

    // Calls the handler directly; the click further down reaches it through Qt's mouse events.
    EXPECT_FALSE(link.MouseDown(1, 1));
    link.Url = QStringLiteral("www.tandrel.com");
    holder.show();
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));

    // One URL comes from the direct call and one from the click, so the release that ends the
    // click must not open the address again.
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("http://example.org/a?b=c")));
    EXPECT_EQ(browser.opened[1], QUrl(QStringLiteral("https://www.tandrel.com")));
    EXPECT_EQ(link.Url, QStringLiteral("www.tandrel.com"));
    EXPECT_EQ(link.text(), QStringLiteral("Example"));
    // Handlers are registered for the whole process, so they are removed before a later test can
    // run into them.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST_F(UrlLinkTest, OpenUrlGivesABareHostAScheme) {
    struct Case {
        const char* address;
        const char* url;
    };
    const Case cases[] = {
        {"www.tandrel.com", "https://www.tandrel.com"},
        {"  www.tandrel.com/support ", "https://www.tandrel.com/support"},
        {"localhost:8080/x", "https://localhost:8080/x"},
        {"http://www.tandrel.com", "http://www.tandrel.com"},
        {"https://www.tandrel.com/a", "https://www.tandrel.com/a"},
        {"mailto:support@tandrel.com", "mailto:support@tandrel.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(urlForAddress(QString::fromLatin1(c.address)), QUrl(QString::fromLatin1(c.url)));
    }

    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    EXPECT_TRUE(openUrl(QStringLiteral("www.tandrel.com")));
    EXPECT_FALSE(openUrl(QString())) << "nothing to hand over";
    // Still 1 after the second call, so the empty address never reached the handler.
    EXPECT_EQ(browser.opened.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

#include "url_link_test.moc"
