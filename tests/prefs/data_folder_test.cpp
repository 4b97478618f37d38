#include "prefs_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace {

// Sets HOME, XDG_DATA_HOME and the current folder for one test and puts them back afterwards.
class Environment {
  public:
    Environment() : cwd_(QDir::currentPath()) {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name)
                                        ? std::optional<QByteArray>(qgetenv(name))
                                        : std::nullopt});
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        QDir::setCurrent(cwd_);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    static void set(const char* name, const std::optional<QString>& value) {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }

  private:
    QString cwd_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

QString passwdHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

struct Store {
    std::vector<QString> messages;
    std::unique_ptr<classPreferences> prefs;

    Store(const QString& company) {
        prefs = std::make_unique<classPreferences>(
            company, QStringLiteral("Quorvane"),
            [this](const QString& text) { messages.push_back(text); });
    }
};

// The file is where it should be, is used, and nothing else appeared in the current folder.
void expectWorkingFileAt(const QString& expected, const QString& cwd, const QString& company) {
    Store store(company);
    EXPECT_EQ(store.prefs->filePath(), expected);
    store.prefs->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("7"));
    EXPECT_TRUE(store.messages.empty()) << store.messages.front().toStdString();
    EXPECT_EQ(store.prefs->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
              QStringLiteral("7"));
    if (QFileInfo(expected).isFile()) {
        RawDb db(expected, SQLITE_OPEN_READONLY);
        EXPECT_EQ(db.rows(), (std::vector<Row>{{"D1BITMASK", "7"}}));
    } else {
        ADD_FAILURE() << "no file at " << expected.toStdString();
    }
    EXPECT_TRUE(QDir(cwd).isEmpty()) << "something was made in the current folder";
}

}  // namespace

// The XDG base-directory rules ignore a relative XDG_DATA_HOME; HOME then decides.
TEST_F(PrefsTest, ARelativeOrEmptyDataHomeIsIgnored) {
    Environment environment;
    const QString home = tmp.path() + QStringLiteral("/home");
    const QString cwd = tmp.path() + QStringLiteral("/cwd");
    ASSERT_TRUE(QDir().mkpath(cwd));
    ASSERT_TRUE(QDir::setCurrent(cwd));
    struct Case {
        const char* name;
        std::optional<QString> dataHome;
    };
    const Case cases[] = {{"relative", QStringLiteral("rel/data")},
                          {"current folder", QStringLiteral(".")},
                          {"empty", QString()},
                          {"unset", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home).removeRecursively();
        Environment::set("HOME", home);
        Environment::set("XDG_DATA_HOME", c.dataHome);
        expectWorkingFileAt(home + QStringLiteral("/.local/share/Tandrel/Quorvane.preferences"),
                            cwd, QStringLiteral("Tandrel"));
    }
    // An absolute one is taken, cleaned of doubled and trailing slashes.
    Environment::set("XDG_DATA_HOME", tmp.path() + QStringLiteral("//xdg/"));
    expectWorkingFileAt(tmp.path() + QStringLiteral("/xdg/Tandrel/Quorvane.preferences"), cwd,
                        QStringLiteral("Tandrel"));
}

// Without an absolute HOME (unset, empty or relative) the user database names the home folder,
// rather than the root folder or the current one. This writes into the real home folder, under
// a company folder of its own that it removes again.
TEST_F(PrefsTest, WithoutAnAbsoluteHomeTheUserDatabaseGivesIt) {
    const QString home = passwdHome();
    if (!home.startsWith(QLatin1Char('/')) || !QFileInfo(home).isDir() ||
        !QFileInfo(home).isWritable())
        GTEST_SKIP() << "needs a writable home folder in the user database";
    Environment environment;
    const QString cwd = tmp.path() + QStringLiteral("/cwd");
    ASSERT_TRUE(QDir().mkpath(cwd));
    ASSERT_TRUE(QDir::setCurrent(cwd));

    // Leaves the home folder as it was: only what this test made is removed.
    const QString local = home + QStringLiteral("/.local");
    const QString share = local + QStringLiteral("/share");
    const bool hadLocal = QFileInfo::exists(local);
    const bool hadShare = QFileInfo::exists(share);
    const QString company = QStringLiteral("QuorvaneStoreTest-%1-%2")
                                .arg(::getpid())
                                .arg(QRandomGenerator::global()->generate());
    struct Case {
        const char* name;
        std::optional<QString> home;
        std::optional<QString> dataHome;
    };
    const Case cases[] = {{"both unset", std::nullopt, std::nullopt},
                          {"HOME empty", QString(), std::nullopt},
                          {"HOME relative", QStringLiteral("relhome"), QStringLiteral("rel")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment::set("HOME", c.home);
        Environment::set("XDG_DATA_HOME", c.dataHome);
        expectWorkingFileAt(
            share + QLatin1Char('/') + company + QStringLiteral("/Quorvane.preferences"), cwd,
            company);
        EXPECT_TRUE(QDir(share + QLatin1Char('/') + company).removeRecursively());
    }
    if (!hadShare)
        QDir().rmdir(share);
    if (!hadLocal)
        QDir().rmdir(local);
}
