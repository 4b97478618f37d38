#include "stored_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "preferences.h"

namespace {

namespace settings = quorvane::settings;

// The keys the preferences file has always used: renaming one loses what users stored.
TEST(StoredSettings, TheTableNamesEveryKeyTheFileHasAlwaysHeld) {
    QStringList keys;
    for (const settings::Setting* setting : settings::kAll) {
        if (setting->perDisplay) {
            for (const char* id : {"d1", "d2", "mt"}) {
                keys << settings::keyOf(*setting, QString::fromLatin1(id));
            }
        } else {
            keys << settings::keyOf(*setting);
        }
    }
    keys.sort();
    QStringList expected = {"bmFormat",       "sidePage",     "codeLanguage",    "codeProgmem",
                            "codeExport",     "setFrameRate", "d1Bitmask",       "d2Bitmask",
                            "mtBitmask",      "d1Wiring",     "d2Wiring",        "mtWiring",
                            "codeNameD1",     "codeNameD2",   "codeNameMt",      "d1Set",
                            "d2Set",          "mtSet",        "d1SetUnreadable", "d2SetUnreadable",
                            "mtSetUnreadable"};
    expected.sort();
    EXPECT_EQ(keys, expected);
}

TEST(StoredSettings, ValuesAreWrittenAndReadAsTheStoreAlwaysDid) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QStringList messages;
    classPreferences store(QStringLiteral("Tandrel"), QStringLiteral("Quorvane"),
                           [&messages](const QString& text) { messages << text; });
    const StoredSettings stored(&store);

    // The notation as the window has always written it: through the store's float texts.
    for (const float value : {0.0f, 1.0f, 2.0f, -1.0f}) {
        store.setSingleValue(QStringLiteral("probe"), value);
        ASSERT_TRUE(
            stored.write(settings::kNotation, {}, settings::textOf(settings::kNotation, value)));
        EXPECT_EQ(stored.text(settings::kNotation),
                  store.getStringValue(QStringLiteral("probe"), {}));
        EXPECT_EQ(settings::singleOf(stored.text(settings::kNotation)), value);
    }
    EXPECT_EQ(settings::textOf(settings::kFrameRate, 12), QStringLiteral("12"));
    EXPECT_EQ(settings::integerOf(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(settings::integerOf(QStringLiteral("12 fps")), std::nullopt);
    EXPECT_EQ(settings::textOf(settings::kCodeProgmem, true), QStringLiteral("1"));
    EXPECT_EQ(settings::flagOf(QStringLiteral("0")), false);
    EXPECT_EQ(settings::flagOf(QStringLiteral("yes")), std::nullopt);

    // Missing rows read as the fallbacks; several settings go in one transaction.
    const auto before = stored.read({{&settings::kPattern, "mt"}, {&settings::kCodeExport, {}}});
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(StoredSettings::textIn(before, settings::kPattern, "mt"), QStringLiteral("0"));
    EXPECT_EQ(StoredSettings::textIn(before, settings::kCodeExport), QStringLiteral("patterns"));
    ASSERT_TRUE(stored.write({{{&settings::kPattern, "mt"}, "1, 2, 3, 4, 5, 6, 7, 8"},
                              {{&settings::kCodeName, "mt"}, "frames"}}));
    EXPECT_EQ(store.getStringValue(QStringLiteral("mtBitmask"), {}),
              QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8"));
    EXPECT_EQ(store.getStringValue(QStringLiteral("codeNameMt"), {}), QStringLiteral("frames"));
    EXPECT_TRUE(messages.isEmpty());

    const StoredSettings none(nullptr);
    EXPECT_FALSE(none.write(settings::kSidePage, {}, QStringLiteral("codePanel")));
    EXPECT_EQ(none.text(settings::kCodeLanguage), QStringLiteral("c"));
}

}  // namespace
