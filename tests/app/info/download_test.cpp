// The download window against a real HTTPS server on the loopback address.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/social/downloadform.h"

namespace {

// A certificate for 127.0.0.1 that signs itself, valid from 2000 to 2100, and its key.
const char kLoopbackKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgLey5M0g01ColWz08
7MU3dfhu6RoDe/zj6ZNK9FDBmZuhRANCAAS2pMM808INada0WWk9P9QSW60uDNlW
8r39OhexGR7Al4Br4N71ivZ8zDcRptoYiXnM2ulDi1rUsNmUPwt/c+US
-----END PRIVATE KEY-----
)";
const char kLoopbackCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABLakwzzTwg1p1rRZ
aT0/1BJbrS4M2Vbyvf06F7EZHsCXgGvg3vWK9nzMNxGm2hiJecza6UOLWtSw2ZQ/
C39z5RKjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUoRa4NYx9mL5RtK9kgM1PVuJ+5okwCgYIKoZIzj0EAwIDSAAwRQIgUN9G
+Vf/YjZ6vZq5q1PUf67ZrwUvtsOaMheUaw1FolECIQCyina8QjCk0EfEvXKVGe8N
C5fbIxmTCXstuI1m/aVw+g==
-----END CERTIFICATE-----
)";

QSslCertificate loopbackCertificate() { return QSslCertificate(QByteArray(kLoopbackCertificate), QSsl::Pem); }

// What a client needs to trust the loopback server: its certificate as the one authority.
QSslConfiguration trustingLoopback() {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates({loopbackCertificate()});
    return c;
}

// A small HTTPS (or, for the refusal, plain HTTP) server on 127.0.0.1. Each path answers
// one way: a whole document sent in blocks, a document whose sending stalls half way, one
// whose connection drops half way, one that closes cleanly short of its announced length,
// or 404 for anything else. It counts connections and keeps the head of every request.
class LoopbackHttp : public QObject {
public:
    static constexpr int kDocument = 30000;
    static constexpr int kBlock = 4000;
    QList<QByteArray> requests;
    QByteArray document;
    int connections = 0;

    explicit LoopbackHttp(bool tls = true) : tls_(tls) {
        for (int i = 0; i < kDocument; ++i) document += static_cast<char>('A' + (i * 7) % 26);
        if (tls) {
            auto* secure = new QSslServer(this);
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setLocalCertificate(loopbackCertificate());
            c.setPrivateKey(QSslKey(QByteArray(kLoopbackKey), QSsl::Ec, QSsl::Pem));
            c.setPeerVerifyMode(QSslSocket::VerifyNone);
            secure->setSslConfiguration(c);
            connect(secure, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections; });
            server_ = secure;
        } else {
            server_ = new QTcpServer(this);
            connect(server_, &QTcpServer::newConnection, this, [this] { ++connections; });
        }
        EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
            }
        });
    }
    QString url(const QString& path) const {
        return QString("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(server_->serverPort()).arg(path);
    }

private:
    void onRead(QTcpSocket* s) {
        QByteArray& head = heads_[s];
        head += s->readAll();
        if (!head.contains("\r\n\r\n") || answered_.contains(s)) return;
        answered_ << s;
        requests << head;
        const QByteArray path = head.split(' ').value(1);
        if (path == "/lobby/setup.bin") sendDocument(s, kDocument, false);
        else if (path == "/lobby/stall.bin") sendDocument(s, 2 * kBlock, true);
        else if (path == "/lobby/drop.bin") sendDocument(s, 2 * kBlock, false, true);
        else if (path == "/lobby/short.bin") sendDocument(s, 2 * kBlock, false);
        else {
            s->write("HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nnot found");
            s->disconnectFromHost();
        }
    }
    // Sends the headers, then `upTo` bytes of the document in blocks 15 ms apart; then
    // keeps the connection open (stall), closes it early (drop), or closes it after all.
    void sendDocument(QTcpSocket* s, int upTo, bool stall, bool drop = false) {
        s->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 QByteArray::number(kDocument) + "\r\nServer: loopback-test\r\n\r\n");
        QPointer<QTcpSocket> socket(s);
        for (int at = 0, n = 0; at < upTo; at += kBlock, ++n) {
            QTimer::singleShot(15 * (n + 1), this, [this, socket, at] {
                if (socket) socket->write(document.mid(at, kBlock));
            });
        }
        if (stall) return;
        QTimer::singleShot(15 * (upTo / kBlock + 2), this, [socket, drop] {
            if (!socket) return;
            if (drop) socket->abort();
            else socket->disconnectFromHost();
        });
    }

    bool tls_;
    QTcpServer* server_ = nullptr;
    QHash<QTcpSocket*, QByteArray> heads_;
    QSet<QTcpSocket*> answered_;
};

struct DownloadTest : ::testing::Test {
    LoopbackHttp http;
    QTemporaryDir folder;
    Tdownload window;
    QStringList line1, line3, opened, messages, asked;
    int exits = 0;
    bool openAnswer = true;
    bool replaceAnswer = false;

    void SetUp() override {
        window.setDownloadFolder(folder.path());
        window.setSslConfiguration(trustingLoopback());
        window.openFile = [this](const QString& f) { opened << f; return openAnswer; };
        window.showMessage = [this](const QString& t) { messages << t; };
        window.confirmReplace = [this](const QString& f) { asked << f; return replaceAnswer; };
        window.exitProgram = [this] { ++exits; };
        QObject::connect(&window, &Tdownload::statusChanged, [this](int line, const QString& t) {
            (line == 1 ? line1 : line3) << t;
        });
        window.show();
    }
    QPushButton* get() { return window.findChild<QPushButton*>("getbutton"); }
    QPushButton* stop() { return window.findChild<QPushButton*>("abortbutton"); }
    QString label(const char* name) { return window.findChild<QLabel*>(name)->text(); }
    // Presses the download button and waits for the transfer to end.
    bool download(const QString& path) {
        window.setInstallerAddress(path.startsWith("/") ? http.url(path) : path);
        QSignalSpy ended(&window, &Tdownload::transferEnded);
        QTest::mouseClick(get(), Qt::LeftButton);
        return ended.count() > 0 || ended.wait(10000);
    }
    QByteArray fileContent(const QString& name) {
        QFile f(QDir(folder.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QString& name, const QByteArray& content) {
        QFile f(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Everything in the download folder, hidden files included.
    QStringList folderContent() {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

}  // namespace

TEST_F(DownloadTest, AWholeTransferShowsItsProgressAndHandsTheFileToTheDesktop) {
    // While the installer arrives, nothing of its final name is there yet.
    QStringList whileArriving;
    QObject::connect(&window, &Tdownload::statusChanged, [&](int line, const QString& t) {
        if (line == 1 && t.endsWith(" bytes") && !t.startsWith("Received")) whileArriving << folderContent();
    });
    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_FALSE(whileArriving.contains("setup.bin")) << whileArriving.join(' ').toStdString();
    ASSERT_FALSE(line1.isEmpty());
    EXPECT_EQ(line1.first(), "Loading");
    EXPECT_EQ(line1.value(1), "Loading...");  // a dot for each of the three header lines
    QList<int> counts;
    for (const QString& t : line1)
        if (t.endsWith(" bytes") && !t.startsWith("Received")) counts << t.chopped(6).toInt();
    ASSERT_GE(counts.size(), 2) << "the count grows block by block";
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(counts.last(), LoopbackHttp::kDocument);
    EXPECT_EQ(line1.last(), "Received 30000 bytes");
    EXPECT_EQ(line3, (QStringList{"", "Downloading: setup.bin", "Installing"}));
    EXPECT_EQ(label("infolabel2"), "setup.bin");
    EXPECT_FALSE(window.findChild<QLabel*>("infolabel2")->isVisible());

    EXPECT_EQ(fileContent("setup.bin"), http.document);
    EXPECT_EQ(folderContent(), QStringList{"setup.bin"}) << "no temporary file stays behind";
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(opened, QStringList{QDir(folder.path()).filePath("setup.bin")});
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(window.downloadState(), Tdownload::Running);
    EXPECT_TRUE(get()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
}

TEST_F(DownloadTest, TheRequestIsAPlainGetWithTheGamesHeaders) {
    ASSERT_TRUE(download("/lobby/setup.bin"));
    ASSERT_EQ(http.requests.size(), 1);
    const QByteArray head = http.requests.first();
    EXPECT_TRUE(head.startsWith("GET /lobby/setup.bin HTTP/1.")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Mozilla/3.0 (compatible)\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"));
    EXPECT_TRUE(head.contains("\r\nConnection: close\r\n"));
}

TEST_F(DownloadTest, ADesktopThatCannotOpenTheFileGivesAnErrorAndTheGameStays) {
    openAnswer = false;
    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(messages, QStringList{"An Error has Occurred."});
    EXPECT_EQ(exits, 0);
}

TEST_F(DownloadTest, A404IsAbortedAndInstallsNothing) {
    ASSERT_TRUE(download("/lobby/missing.exe"));
    EXPECT_EQ(line1.last(), "Download Aborted");
    EXPECT_FALSE(line3.contains("Installing"));
    EXPECT_FALSE(line3.join(' ').contains("Downloading"));
    EXPECT_EQ(window.downloadState(), Tdownload::Stopped);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(folderContent().isEmpty()) << "the error page is not the installer";
    EXPECT_TRUE(get()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
}

TEST_F(DownloadTest, StopInTheMiddleLeavesNothingBehindAndInstallsNothing) {
    window.setInstallerAddress(http.url("/lobby/stall.bin"));
    QTest::mouseClick(get(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !line1.isEmpty() && line1.last() == "8000 bytes"; }, 10000));
    EXPECT_FALSE(get()->isEnabled());
    EXPECT_TRUE(stop()->isEnabled());
    QTest::mouseClick(stop(), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(label("infolabel"), "Download has been aborted.");
    EXPECT_EQ(label("infolabel3"), "Download Aborted");
    EXPECT_EQ(window.downloadState(), Tdownload::Stopped);
    EXPECT_TRUE(folderContent().isEmpty()) << folderContent().join(' ').toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(get()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());

    // Ready for another try, which goes through.
    line1.clear();
    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_EQ(line1.last(), "Received 30000 bytes");
    EXPECT_EQ(opened.size(), 1);
}

// Dropped half way, or closed cleanly short of the length the server announced.
TEST_F(DownloadTest, AConnectionThatEndsEarlyLeavesNothingAndInstallsNothing) {
    for (const char* path : {"/lobby/drop.bin", "/lobby/short.bin"}) {
        ASSERT_TRUE(download(path)) << path;
        EXPECT_EQ(line1.last(), "Download Aborted") << path;
        EXPECT_EQ(window.downloadState(), Tdownload::Stopped);
        EXPECT_TRUE(folderContent().isEmpty()) << path << ": " << folderContent().join(' ').toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(exits, 0);
}

TEST_F(DownloadTest, AServerThatTheWindowDoesNotTrustGetsNothingWrittenOrInstalled) {
    window.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_EQ(line1.last(), "Download Aborted");
    EXPECT_TRUE(http.requests.isEmpty()) << "no request goes to a server whose certificate fails";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(folderContent().isEmpty());
}

TEST_F(DownloadTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    writeFile("setup.bin", "the file that was here");
    const QString path = QDir(folder.path()).filePath("setup.bin");

    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_EQ(asked, QStringList{path});
    EXPECT_EQ(line1.last(), "Download Aborted");
    EXPECT_EQ(window.downloadState(), Tdownload::Stopped);
    EXPECT_TRUE(http.requests.isEmpty()) << "nothing is fetched for a file that stays";
    EXPECT_EQ(fileContent("setup.bin"), "the file that was here");
    EXPECT_EQ(folderContent(), QStringList{"setup.bin"});
    EXPECT_TRUE(opened.isEmpty());

    replaceAnswer = true;
    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_EQ(asked.size(), 2) << "asked once per download";
    EXPECT_EQ(line1.last(), "Received 30000 bytes");
    EXPECT_EQ(fileContent("setup.bin"), http.document);
    EXPECT_EQ(folderContent(), QStringList{"setup.bin"});
    EXPECT_EQ(opened, QStringList{path});
}

TEST_F(DownloadTest, AFileThatAppearsDuringTheTransferIsKeptUnlessTheUserAgrees) {
    bool written = false;
    QObject::connect(&window, &Tdownload::statusChanged, [&](int line, const QString& t) {
        if (line == 1 && t.endsWith(" bytes") && !t.startsWith("Received") && !written) {
            written = true;
            writeFile("setup.bin", "saved meanwhile");
        }
    });
    ASSERT_TRUE(download("/lobby/setup.bin"));
    ASSERT_TRUE(written);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(line1.last(), "Download Aborted");
    EXPECT_EQ(fileContent("setup.bin"), "saved meanwhile");
    EXPECT_EQ(folderContent(), QStringList{"setup.bin"});
    EXPECT_TRUE(opened.isEmpty());
}

TEST(DownloadRefusal, AnHttpAddressIsRefusedWithAMessageAndNoConnection) {
    LoopbackHttp plain(false);
    QTemporaryDir folder;
    Tdownload window;
    window.setDownloadFolder(folder.path());
    QStringList messages, line1, opened;
    window.showMessage = [&](const QString& t) { messages << t; };
    window.openFile = [&](const QString& f) { opened << f; return true; };
    window.exitProgram = [] {};
    QObject::connect(&window, &Tdownload::statusChanged, [&](int line, const QString& t) {
        if (line == 1) line1 << t;
    });
    const QString address = plain.url("/lobby/setup.bin");
    window.setInstallerAddress(address);
    window.getbuttonClick();
    QTest::qWait(200);  // time enough for a connection, were one made
    EXPECT_EQ(plain.connections, 0);
    EXPECT_TRUE(plain.requests.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("https://")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(address)) << "the message shows the address it refused";
    EXPECT_EQ(line1, QStringList{"Download Aborted"});
    EXPECT_EQ(window.downloadState(), Tdownload::Stopped);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(DownloadTest, AnAddressWithoutAFileNameOrNotOnTheWebFetchesNothing) {
    for (const QString& address : {http.url("/"), QString("ftp://127.0.0.1/setup.exe"), QString("setup.exe"),
                                   http.url("/lobby/.."), QString("https:///setup.exe")}) {
        line1.clear();
        ASSERT_TRUE(download(address)) << address.toStdString();
        EXPECT_EQ(line1.last(), "Download Aborted") << address.toStdString();
        EXPECT_EQ(window.downloadState(), Tdownload::Stopped);
        EXPECT_TRUE(get()->isEnabled());
    }
    // Only the addresses that are not secure web addresses are explained.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].endsWith("ftp://127.0.0.1/setup.exe"));
    EXPECT_TRUE(messages[1].endsWith("setup.exe"));
    EXPECT_TRUE(messages[2].endsWith("https:///setup.exe"));
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_EQ(http.connections, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(folderContent().isEmpty());
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedFetchesNothing) {
    window.setDownloadFolder(QDir(folder.path()).filePath("no/such/folder"));
    ASSERT_TRUE(download("/lobby/setup.bin"));
    EXPECT_EQ(line1.last(), "Download Aborted");
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST(DownloadAddress, TheFileNameIsTheLastSegment) {
    EXPECT_EQ(Tdownload::fileNameOf("http://www.example.org/a/b/setup.exe"), "setup.exe");
    EXPECT_EQ(Tdownload::fileNameOf("setup.exe"), "setup.exe");
    EXPECT_EQ(Tdownload::fileNameOf("http://www.example.org/"), "");
    EXPECT_TRUE(Tdownload::defaultInstallerAddress().startsWith("https://"));
    EXPECT_FALSE(Tdownload::fileNameOf(Tdownload::defaultInstallerAddress()).isEmpty());
}

TEST(DownloadAddress, TheSettingsFileMayNameTheInstaller) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("QUORBIT_DATA_DIR");
    qputenv("QUORBIT_DATA_DIR", dir.path().toUtf8());
    {
        Tdownload window;
        EXPECT_EQ(window.installerAddress(), Tdownload::defaultInstallerAddress());
        QFile ini(QDir(dir.path()).filePath("orvanelobby.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Other]\nLobbyinstaller=http://127.0.0.1:1/wrong.exe\n[quorbit]\nTiles=blue\n"
                  "LOBBYINSTALLER = http://127.0.0.1:9/setup.exe\n");
        ini.close();
        EXPECT_EQ(window.installerAddress(), "http://127.0.0.1:9/setup.exe");
        window.setInstallerAddress("http://127.0.0.1:10/other.exe");
        EXPECT_EQ(window.installerAddress(), "http://127.0.0.1:10/other.exe");
    }
    if (saved.isEmpty()) qunsetenv("QUORBIT_DATA_DIR");
    else qputenv("QUORBIT_DATA_DIR", saved);
}

TEST(DownloadWindow, TheWindowAndItsTexts) {
    Tdownload window;
    EXPECT_EQ(window.windowTitle(), "Download The Orvane Lobby");
    EXPECT_EQ(window.size(), QSize(724, 500));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    QStringList texts;
    for (QLabel* l : window.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(
        "Download The Orvane Lobby Now to play this  and other exciting games online with other players!"));
    EXPECT_TRUE(texts.contains("To proceed to the game without the ability to play against others click the button below."));
    EXPECT_EQ(window.findChild<QPushButton*>("getbutton")->text(), "Download And Install The Orvane Lobby Now");
    EXPECT_EQ(window.findChild<QPushButton*>("abortbutton")->text(), "Stop Download");
    EXPECT_FALSE(window.findChild<QPushButton*>("abortbutton")->isEnabled());
    EXPECT_EQ(window.findChild<QPushButton*>("button_solo")->text(), "Play Solo Game");
    EXPECT_EQ(window.findChild<QPushButton*>("button_others")->text(), "Play with Others");
}

TEST(DownloadWindow, PlayWithOthersStartsTheLobbyOrSaysWhereToFindIt) {
    QTemporaryDir dir;
    Tdownload window;
    QStringList started, messages;
    int exits = 0;
    window.startProgram = [&](const QString& p) { started << p; return true; };
    window.showMessage = [&](const QString& t) { messages << t; };
    window.exitProgram = [&] { ++exits; };

    window.setLobbyProgram(QDir(dir.path()).filePath("orvanelobby"));
    window.playOthersClick();
    EXPECT_EQ(messages, QStringList{"Please close the game and open the Orvane Lobby using the icon on your desktop "
                                    "or using the your Window's start-up menu."});
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(exits, 0);

    QFile lobby(QDir(dir.path()).filePath("orvanelobby"));
    ASSERT_TRUE(lobby.open(QIODevice::WriteOnly));
    lobby.write("#!/bin/sh\n");
    lobby.close();
    lobby.setPermissions(lobby.permissions() | QFile::ExeOwner);
    window.playOthersClick();
    EXPECT_EQ(started, QStringList{lobby.fileName()});
    EXPECT_EQ(exits, 1);

    window.startProgram = [](const QString&) { return false; };  // it would not start
    window.playOthersClick();
    EXPECT_EQ(messages.last(), "An Error has Occurred.");
    EXPECT_EQ(exits, 1);

    // Where the program offers its own Join window, that is what opens; nothing exits.
    int joins = 0;
    window.openJoin = [&] { ++joins; };
    window.startProgram = [&](const QString& p) { started << p; return true; };
    window.playOthersClick();
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(exits, 1);
}

TEST(DownloadWindow, PlaySoloGameClosesTheWindow) {
    Tdownload window;
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("button_solo"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(DownloadWindow, ExitClosesTheGamesMainWindow) {
    QWidget game;
    game.setObjectName("Tchat");
    game.show();
    Tdownload window;  // created beside the main window, not owned by it
    window.exitProgram();
    EXPECT_FALSE(game.isVisible());
}
