// The store on SQLite and on a PostgreSQL server of the test's own: the schema from empty
// and again, accounts, and finished games with their ratings written whole or not at all.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

#include "app/store/store.h"
#include "testkit/postgres_server.h"

namespace quorbit::store {
namespace {

using server::GameFinished;
using server::SeatResult;

testsupport::PostgresServer& postgres() {
    static testsupport::PostgresServer server;
    return server;
}

class StoreTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        if (std::string(GetParam()) == "sqlite") {
            target_ = folder_.filePath("store.sqlite");
        } else {
            if (!postgres().available()) GTEST_SKIP() << postgres().why();
            static int n = 0;
            target_ = QString::fromStdString(postgres().createDatabase("t" + std::to_string(++n)));
            ASSERT_FALSE(target_.isEmpty());
        }
        store_ = reopen();
    }
    std::unique_ptr<Store> reopen() {
        store_.reset();
        auto s = std::make_unique<Store>();
        EXPECT_TRUE(s->open(parseDatabaseTarget(target_))) << s->error().toStdString();
        return s;
    }
    long long count(const QString& sql) {
        QSqlQuery q(store_->database());
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
    static SeatResult person(int seat, const std::string& name, int score) {
        return SeatResult{seat, name, score, 0, SeatResult::Player::Person, rules::ZuboLevel::Classic};
    }

    QTemporaryDir folder_;
    QString target_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, SchemaFromEmptyAndReopenedKeepsWhatItHolds) {
    EXPECT_EQ(store_->schemaVersion(), kSchemaVersion);
    ASSERT_EQ(store_->registerAccount("Ann", "secret one", 100), Store::Registered::Created);
    store_ = reopen();
    EXPECT_EQ(store_->schemaVersion(), kSchemaVersion);
    EXPECT_EQ(store_->accountName("ANN"), "Ann");
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_version"), 1);

    // A database from a newer program is refused and left as it is.
    QSqlQuery(store_->database()).exec("UPDATE schema_version SET version = 99");
    store_.reset();
    Store newer;
    EXPECT_FALSE(newer.open(parseDatabaseTarget(target_)));
    EXPECT_TRUE(newer.error().contains("newer")) << newer.error().toStdString();
}

TEST_P(StoreTest, AccountsRegisterVerifyChangeAndDelete) {
    EXPECT_EQ(store_->registerAccount("  Ann ", "pw-1", 1), Store::Registered::Created);
    EXPECT_EQ(store_->registerAccount("aNN", "other", 1), Store::Registered::Taken);
    EXPECT_EQ(store_->registerAccount("ZUBO", "pw", 1), Store::Registered::BadName);
    EXPECT_EQ(store_->registerAccount("\u200b", "pw", 1), Store::Registered::BadName);
    EXPECT_EQ(store_->registerAccount("Bob", "", 1), Store::Registered::BadPassword);
    EXPECT_EQ(store_->accountName("ann"), "Ann");

    // Only the argon2id hash is kept.
    QSqlQuery q(store_->database());
    ASSERT_TRUE(q.exec("SELECT password_hash FROM accounts") && q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith("$argon2id$"));
    EXPECT_FALSE(q.value(0).toString().contains("pw-1"));

    EXPECT_TRUE(store_->verify("ANN", "pw-1"));
    EXPECT_FALSE(store_->verify("Ann", "pw-2"));
    EXPECT_FALSE(store_->verify("Nobody", "pw-1"));
    EXPECT_FALSE(store_->changePassword("Ann", "wrong", "pw-2"));
    EXPECT_TRUE(store_->changePassword("Ann", "pw-1", "pw-2"));
    EXPECT_FALSE(store_->verify("Ann", "pw-1"));
    EXPECT_TRUE(store_->verify("Ann", "pw-2"));

    // Deleting removes the account, its ratings and history, and its name from its games.
    ASSERT_EQ(store_->registerAccount("Bob", "pw", 1), Store::Registered::Created);
    GameFinished g;
    g.seats = {person(1, "Ann", 30), person(2, "Bob", 10)};
    ASSERT_TRUE(store_->recordGame("", g, "CMD_winner+Ann+", 2));
    EXPECT_TRUE(store_->deleteAccount("ann"));
    EXPECT_FALSE(store_->hasAccount("Ann"));
    EXPECT_FALSE(store_->rating("Ann"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rating_history"), 1);  // Bob's
    EXPECT_EQ(count("SELECT COUNT(*) FROM game_players WHERE name = 'Ann' OR name_key = 'ann'"), 0);
    EXPECT_EQ(store_->gameCount(), 1);
    EXPECT_FALSE(store_->deleteAccount("Ann"));
    EXPECT_EQ(store_->registerAccount("Ann", "new", 3), Store::Registered::Created);  // free again
}

TEST_P(StoreTest, SessionsAreKeptAsHashesForTwelveHoursAndGoWithTheirAccount) {
    ASSERT_EQ(store_->registerAccount("Ann", "pw-1", 1), Store::Registered::Created);
    const auto token = store_->openSession("ann", 1000);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 32u);
    EXPECT_NE(store_->openSession("Ann", 1000), token);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE token_hash = '" + QString::fromStdString(*token) + "'"), 0);
    // Another connection to the same database (another server) takes it.
    EXPECT_EQ(reopen()->sessionAccount(*token, 1000 + kSessionSeconds - 1), "Ann");
    store_ = reopen();
    EXPECT_FALSE(store_->sessionAccount(*token, 1000 + kSessionSeconds));
    EXPECT_FALSE(store_->sessionAccount(std::string(32, 'A'), 1000));
    // A new password ends every session but the changing connection's own.
    const auto kept = store_->openSession("Ann", 2000);
    const auto other = store_->openSession("Ann", 2000);
    ASSERT_TRUE(kept && other);
    ASSERT_TRUE(store_->setPasswordHash("Ann", "new hash", *kept));
    EXPECT_EQ(store_->sessionAccount(*kept, 2001), "Ann");
    EXPECT_FALSE(store_->sessionAccount(*other, 2001));
    EXPECT_TRUE(store_->deleteAccount("Ann"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 0);
}

TEST_P(StoreTest, ATwoPlayerGameIsRatedWithGlickoInOneWrite) {
    ASSERT_EQ(store_->registerAccount("Ann", "a", 1), Store::Registered::Created);
    ASSERT_EQ(store_->registerAccount("Bob", "b", 1), Store::Registered::Created);
    GameFinished g;
    g.seats = {person(1, "ann", 42), person(2, "Bob", 17)};
    g.playTo = 40;
    g.winner = "ann";
    const auto id = store_->recordGame("Den", g, "CMD_startgame+...\nCMD_winner+ann+\n", 1000);
    ASSERT_TRUE(id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM game_players WHERE name_key IS NOT NULL"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM games WHERE model = 'glicko2' AND table_name = 'Den'"), 1);
    const auto ann = store_->rating("Ann");
    const auto bob = store_->rating("Bob");
    ASSERT_TRUE(ann && bob);
    EXPECT_GT(ann->glicko.rating, 1500);
    EXPECT_LT(bob->glicko.rating, 1500);
    EXPECT_EQ(ann->games, 1);
    const auto history = store_->history("Ann", 10);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].game, *id);
    EXPECT_EQ(history[0].glickoBefore.rating, 1500);
    EXPECT_EQ(history[0].glickoAfter.rating, ann->glicko.rating);
    const auto top = store_->top(rating::Model::Glicko2, 100);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Ann");
    EXPECT_TRUE(store_->top(rating::Model::WengLin, 100).empty());
}

TEST_P(StoreTest, AFourPlayerGameWithTheComputerIsRatedWithWengLin) {
    for (const char* name : {"Ann", "Bob", "Cy"}) ASSERT_EQ(store_->registerAccount(name, "pw", 1), Store::Registered::Created);
    GameFinished g;
    g.seats = {person(1, "Ann", 50), person(2, "Zubo", 40), person(3, "Bob", 30), person(4, "Cy", 10)};
    g.seats[1].player = SeatResult::Player::Computer;
    g.seats[1].zubo = rules::ZuboLevel::Expert;
    ASSERT_TRUE(store_->recordGame("", g, "", 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rating_history WHERE model = 'wenglin'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM game_players"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM game_players WHERE player = 'computer' AND zubo = 'expert'"), 1);
    const auto top = store_->top(rating::Model::WengLin, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "Ann");
    EXPECT_EQ(top[2].name, "Cy");
    EXPECT_GT(top[0].wenglin.mu, 25);
}

TEST_P(StoreTest, AGuestOrAWatcherLeavesEveryRatingAsItWas) {
    ASSERT_EQ(store_->registerAccount("Ann", "pw", 1), Store::Registered::Created);
    ASSERT_EQ(store_->registerAccount("Bob", "pw", 1), Store::Registered::Created);
    GameFinished guest;
    guest.seats = {person(1, "Ann", 20), person(2, "Gus", 5)};
    ASSERT_TRUE(store_->recordGame("", guest, "", 1));
    GameFinished watching;
    watching.seats = {person(1, "Ann", 20), person(2, "Bob", 5)};
    watching.seats[1].player = SeatResult::Player::Watching;
    ASSERT_TRUE(store_->recordGame("", watching, "", 2));
    EXPECT_EQ(store_->gameCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rating_history"), 0);
    EXPECT_EQ(store_->rating("Ann")->glicko.rating, 1500);
    EXPECT_EQ(store_->rating("Ann")->games, 0);
}

TEST_P(StoreTest, AGameThatCannotBeWrittenWholeLeavesNothing) {
    ASSERT_EQ(store_->registerAccount("Ann", "pw", 1), Store::Registered::Created);
    GameFinished g;
    g.seats = {person(1, "Ann", 20), person(2, "Zubo", 5)};
    g.seats[1].player = SeatResult::Player::Computer;
    // The last write of the game (its rating change) fails.
    ASSERT_TRUE(QSqlQuery(store_->database()).exec("ALTER TABLE rating_history RENAME TO elsewhere"));
    EXPECT_FALSE(store_->recordGame("", g, "", 1));
    EXPECT_EQ(store_->gameCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM game_players"), 0);
    EXPECT_EQ(store_->rating("Ann")->glicko.rating, 1500);
    ASSERT_TRUE(QSqlQuery(store_->database()).exec("ALTER TABLE elsewhere RENAME TO rating_history"));
    EXPECT_TRUE(store_->recordGame("", g, "", 1));
    EXPECT_GT(store_->rating("Ann")->glicko.rating, 1500);
}

TEST_P(StoreTest, TheTableDirectoryIsKeptPerServer) {
    ASSERT_TRUE(store_->putTable({"a.example:7772", "Den", 2, 1, false, 100, "classic", 0, false, 0, "en"}, 1));
    const TableEntry den{"a.example:7772", "Den", 3, 0, true, 100, "strong", 45, true, 2, "fr"};
    ASSERT_TRUE(store_->putTable(den, 2));
    ASSERT_TRUE(store_->putTable({"b.example:7772", "Den", 1, 0, false, 50, "classic", 0, false, 0, "en"}, 2));
    ASSERT_TRUE(store_->putTable({"b.example:7772", "Old", 1, 0, false, 50, "classic", 0, false, 0, "en"}, 1));
    auto all = store_->tables();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], den);  // every field read back as written
    // Rows not written since a moment are left out; one server's rows alone.
    EXPECT_EQ(store_->tables(2).size(), 2u);
    EXPECT_EQ(store_->tables(0, "b.example:7772").size(), 2u);
    ASSERT_TRUE(store_->refreshServer("b.example:7772", 5));
    EXPECT_EQ(store_->tables(5).size(), 2u);
    ASSERT_TRUE(store_->removeTable("a.example:7772", "Den"));
    all = store_->tables();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].server, "b.example:7772");
    ASSERT_TRUE(store_->removeServer("b.example:7772"));
    EXPECT_TRUE(store_->tables().empty());
    EXPECT_TRUE(store_->notifyTables("a.example:7772"));
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DatabaseTarget, AddressesAndFiles) {
    const auto pg = parseDatabaseTarget("postgresql://ann:p%40ss@db.example:6543/quorbit?sslmode=require");
    EXPECT_EQ(pg.kind, DatabaseTarget::Kind::Postgres);
    EXPECT_EQ(pg.host, "db.example");
    EXPECT_EQ(pg.port, 6543);
    EXPECT_EQ(pg.user, "ann");
    EXPECT_EQ(pg.password, "p@ss");
    EXPECT_EQ(pg.database, "quorbit");
    EXPECT_EQ(pg.options, "sslmode=require");
    EXPECT_TRUE(pg.error.isEmpty());
    EXPECT_FALSE(parseDatabaseTarget("postgresql://db.example").error.isEmpty());
    EXPECT_FALSE(parseDatabaseTarget("postgres://h/db?a;b=c").error.isEmpty());
    EXPECT_EQ(parseDatabaseTarget("/var/lib/q.sqlite").kind, DatabaseTarget::Kind::Sqlite);
    Store s;
    EXPECT_FALSE(s.open(parseDatabaseTarget("/nonexistent/folder/q.sqlite")));
    EXPECT_FALSE(s.error().isEmpty());
}

}  // namespace
}  // namespace quorbit::store
