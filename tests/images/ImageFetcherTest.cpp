#include "images/ImageFetcher.h"

#include "http/HTTPMessage.h"
#include "images/NameLookup.h"
#include "support/Await.h"
#include "support/QtPrinters.h"
#include "support/WebServer.h"

#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace Larkhaven {
namespace {

using Reason = ImageRefusal::Reason;
using testing::ElementsAre;

/// A GIF of this many bytes, with one picture.
QByteArray picture(qsizetype size = 100, const QByteArray& sides = "\x10\0\x10\0"_ba)
{
    QByteArray file = "GIF89a" + sides + "\0\0\0"_ba + ","_ba + "\0\0\0\0"_ba + sides + "\0\2"_ba;
    while (file.size() < size - 2)
        file += '\1' + QByteArray(1, 'x');
    return file + QByteArray(size - file.size(), '\0');
}

/// Fetches images in a network in which every address is this machine.
class ImageFetcherTest : public testing::Test {
protected:
    ImageFetcherTest() { m_limits.messageTime = std::chrono::seconds(30); }

    ImageFetcher& fetcher()
    {
        if (!m_fetcher) {
            m_fetcher = std::make_unique<ImageFetcher>(
                [this](const QString& url) {
                    judged.append(url);
                    return !url.contains(u"/track"_s);
                },
                [this](QByteArray host, std::stop_token) { return lookUp(this, std::move(host)); }, m_limits);
        }
        return *m_fetcher;
    }

    static Task<QList<QHostAddress>> lookUp(ImageFetcherTest* self, QByteArray host)
    {
        self->asked.append(host);
        co_return QList<QHostAddress>(self->names.value(host));
    }

    QByteArray fetch(const QString& url) { return await(fetcher().fetch(url)).data; }

    void expectRefusal(const QString& url, Reason reason, const Place& where = Place::current())
    {
        try {
            await(fetcher().fetch(url));
            ADD_FAILURE_AT(where.file, where.line) << url.toStdString() << " was loaded";
        } catch (const ImageRefusal& refusal) {
            EXPECT_EQ(refusal.reason(), reason) << where.line << ": " << url.toStdString();
        } catch (const LocalizedError& error) {
            ADD_FAILURE_AT(where.file, where.line) << error.localizedText().toStdString();
        }
    }

    QByteArrayList targets() const
    {
        QByteArrayList found;
        for (const WebRequest& request : server.requests())
            found.append(request.target);
        return found;
    }

    ImageFetcher::Limits m_limits;
    QMap<QByteArray, QList<QHostAddress>> names{
        {"pictures.example", {QHostAddress(u"93.184.216.34"_s)}},
        {"other.example", {QHostAddress(u"2606:2800:220:1::1"_s)}},
        {"third.example", {QHostAddress(u"93.184.216.35"_s)}},
    };
    QByteArrayList asked;
    QStringList judged;
    std::function<WebReply(const WebRequest&)> reply = [](const WebRequest&) {
        return WebReply{200, picture()};
    };
    WebServer server{[this](const WebRequest& request) { return reply(request); }, QHostAddress::Any};
    std::unique_ptr<ImageFetcher> m_fetcher;
};

TEST_F(ImageFetcherTest, SaysNothingOfTheReaderToTheServerOfAnImage)
{
    EXPECT_EQ(fetch(u"https://pictures.example/a.gif?b=%20c#d"_s), picture());
    ASSERT_EQ(server.requests().size(), 1);
    const WebRequest& request = server.requests().constFirst();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/a.gif?b=%20c");
    EXPECT_EQ(request.headers,
              (QList<HTTPRequest::Header>{
                  {"host", "pictures.example"},
                  {"accept-encoding", "gzip"},
                  {"user-agent", "Mozilla/5.0"},
                  {"accept", "image/avif,image/webp,image/png,image/jpeg,image/gif,image/bmp"}}));
    EXPECT_EQ(judged, QStringList{u"https://pictures.example/a.gif?b=%20c#d"_s});
}

TEST_F(ImageFetcherTest, ConnectsToTheAddressThatItHasJudged)
{
    fetch(u"https://pictures.example/a"_s);
    fetch(u"https://other.example/a"_s);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].address.isEqual(QHostAddress(u"93.184.216.34"_s)));
    EXPECT_TRUE(server.requests()[1].address.isEqual(QHostAddress(u"2606:2800:220:1::1"_s)));
}

TEST_F(ImageFetcherTest, AsksForANameOnceSoThatALaterAnswerLeadsNowhereElse)
{
    reply = [](const WebRequest&) {
        return WebReply{.status = 200, .body = picture(), .end = WebReply::End::close};
    };
    fetch(u"https://pictures.example/a"_s);
    names["pictures.example"] = {QHostAddress(u"127.0.0.1"_s)};
    fetch(u"https://PICTURES.example/b"_s);
    EXPECT_THAT(asked, ElementsAre("pictures.example"));
    EXPECT_EQ(server.attempts(), 2) << "no connection was left to go over";
    EXPECT_TRUE(server.requests().constLast().address.isEqual(QHostAddress(u"93.184.216.34"_s)));
}

TEST_F(ImageFetcherTest, RefusesNamesThatLeadIntoTheUsersOwnNetwork)
{
    const QList<QHostAddress> inner{
        QHostAddress(u"127.0.0.1"_s),      QHostAddress(u"192.168.1.1"_s), QHostAddress(u"10.0.0.1"_s),
        QHostAddress(u"172.16.0.1"_s),     QHostAddress(u"169.254.1.1"_s), QHostAddress(u"100.64.0.1"_s),
        QHostAddress(u"0.0.0.0"_s),        QHostAddress(u"224.0.0.1"_s),   QHostAddress(u"::1"_s),
        QHostAddress(u"fd00::1"_s),        QHostAddress(u"fe80::1"_s),     QHostAddress(u"ff02::1"_s),
        QHostAddress(u"::ffff:10.0.0.1"_s)};
    for (qsizetype index = 0; index < inner.size(); ++index) {
        const QByteArray name = "host" + QByteArray::number(index) + ".example";
        names[name] = {inner[index]};
        expectRefusal(u"https://%1/a"_s.arg(QString::fromLatin1(name)), Reason::notPublic);
        // Nor may one of several be of that network: it could be the one that is reached.
        names["both." + name] = {QHostAddress(u"93.184.216.34"_s), inner[index]};
        expectRefusal(u"https://both.%1/a"_s.arg(QString::fromLatin1(name)), Reason::notPublic);
    }
    expectRefusal(u"https://nowhere.example/a"_s, Reason::notPublic);
    EXPECT_EQ(server.attempts(), 0);
}

TEST_F(ImageFetcherTest, AsksNobodyAboutHostsThatArentOnThePublicInternet)
{
    for (const QString& host :
         {u"127.0.0.1"_s, u"127.1"_s, u"0x7f000001"_s, u"0177.0.0.1"_s, u"2130706433"_s, u"127.0.0.1."_s,
          u"192.168.1.1"_s, u"[::1]"_s, u"[fd00::1]"_s, u"[::ffff:127.0.0.1]"_s, u"router"_s, u"localhost"_s,
          u"a.localhost"_s, u"printer.local"_s, u"db.internal"_s, u"nas.home.arpa"_s, u"%31%32%37.0.0.1"_s})
        expectRefusal(u"https://%1/a"_s.arg(host), Reason::notPublic);
    EXPECT_THAT(asked, ElementsAre());
    EXPECT_EQ(server.attempts(), 0);
}

TEST_F(ImageFetcherTest, RefusesWhatIsNoHTTPSOfItsOwnPort)
{
    for (const QString& url :
         {u"http://pictures.example/a"_s, u"ftp://pictures.example/a"_s, u"https://pictures.example:8443/a"_s,
          u"https://pictures.example:80/a"_s, u"https://user@pictures.example/a"_s,
          u"https://user:word@pictures.example/a"_s, u"https://@pictures.example/a"_s,
          u"//pictures.example/a"_s, u"file:///etc/hostname"_s, u"data:image/gif;base64,R0lGODlh"_s,
          u"pictures.example"_s, u""_s, u"https:///a"_s, u"https://pictures.example/track/1"_s})
        expectRefusal(url, Reason::notAllowed);
    EXPECT_EQ(fetch(u"HTTPS://pictures.example:443/a"_s), picture());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ImageFetcherTest, JudgesEachRedirectLikeASource)
{
    QByteArray location;
    reply = [&](const WebRequest& request) {
        // Pages of redirects are no images, and need not be.
        WebReply answer = WebReply::redirect(302, location);
        answer.body = QByteArray(1000, 'x');
        return request.target == "/start" ? answer : WebReply{200, picture()};
    };
    const QList<std::pair<QByteArray, Reason>> refused{
        {"http://other.example/a", Reason::notAllowed},
        {"https://other.example:444/a", Reason::notAllowed},
        {"https://other.example/track/1", Reason::notAllowed},
        {"https://user@other.example/a", Reason::notAllowed},
        {"file:///etc/hostname", Reason::notAllowed},
        {"https://127.0.0.1/a", Reason::notPublic},
        {"https://[::1]/a", Reason::notPublic},
        {"https://router/a", Reason::notPublic},
        {"https://inner.example/a", Reason::notPublic},
    };
    names["inner.example"] = {QHostAddress(u"192.168.1.1"_s)};
    for (const auto& [target, reason] : refused) {
        location = target;
        expectRefusal(u"https://pictures.example/start"_s, reason);
    }
    EXPECT_EQ(server.requests().size(), refused.size()) << "each start alone";
    location = "https://other.example/a";
    EXPECT_EQ(fetch(u"https://pictures.example/start"_s), picture());
    location = "/b";
    EXPECT_EQ(fetch(u"https://pictures.example/start"_s), picture());
    EXPECT_EQ(server.requests().constLast().host, "pictures.example");
}

TEST_F(ImageFetcherTest, FollowsFiveRedirectsAndNoSixth)
{
    reply = [](const WebRequest& request) {
        const int left = request.target.mid(1).toInt();
        return left == 0 ? WebReply{200, picture()}
                         : WebReply::redirect(301 + left % 3, '/' + QByteArray::number(left - 1));
    };
    EXPECT_EQ(fetch(u"https://pictures.example/5"_s), picture());
    server.forget();
    expectRefusal(u"https://pictures.example/6"_s, Reason::tooManyRedirects);
    EXPECT_THAT(targets(), ElementsAre("/6", "/5", "/4", "/3", "/2", "/1"));
}

TEST_F(ImageFetcherTest, TakesNothingForAnImageButImages)
{
    reply = [](const WebRequest&) {
        return WebReply{200,
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect/></svg>)",
                        {{"Content-Type", "image/svg+xml"}}};
    };
    expectRefusal(u"https://pictures.example/a.png"_s, Reason::notAnImage);
    reply = [](const WebRequest&) { return WebReply{200, "GIF89a", {{"Content-Type", "image/gif"}}}; };
    expectRefusal(u"https://pictures.example/short"_s, Reason::notAnImage);
    reply = [](const WebRequest&) { return WebReply{200, {}}; };
    expectRefusal(u"https://pictures.example/empty"_s, Reason::notAnImage);
    reply = [](const WebRequest&) { return WebReply{200, picture(), {{"Content-Type", "text/html"}}}; };
    EXPECT_EQ(fetch(u"https://pictures.example/named-wrongly"_s), picture());
}

TEST_F(ImageFetcherTest, EndsWhatIsNoImageWithItsFirstBytes)
{
    reply = [](const WebRequest&) {
        return WebReply{.status = 200, .body = QByteArray(200'000, 'x'), .pieces = 200};
    };
    expectRefusal(u"https://pictures.example/a"_s, Reason::notAnImage);
    EXPECT_TRUE(waitUntil([this] { return server.open() == 0; })) << "the connection was left";
}

TEST_F(ImageFetcherTest, ReportsAServerThatHasNoImageAsThat)
{
    reply = [](const WebRequest&) { return WebReply{404, QByteArray(1000, 'x')}; };
    try {
        fetch(u"https://pictures.example/a"_s);
        ADD_FAILURE();
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailError::Kind::http);
        EXPECT_EQ(error.status(), 404);
    }
    reply = [](const WebRequest&) { return WebReply{.end = WebReply::End::drop}; };
    EXPECT_THROW(fetch(u"https://pictures.example/a"_s), HTTPError);
    names["unsigned.example"] = {QHostAddress(u"93.184.216.34"_s)};
    try {
        fetch(u"https://unsigned.example/a"_s);
        ADD_FAILURE();
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.kind(), HTTPError::Kind::untrusted);
    }
}

TEST_F(ImageFetcherTest, EndsAtTheBytesOfAnImage)
{
    m_limits.bytes = 50'000;
    reply = [](const WebRequest& request) { return WebReply{200, picture(request.target.mid(1).toInt())}; };
    EXPECT_EQ(fetch(u"https://pictures.example/50000"_s).size(), 50'000);
    expectRefusal(u"https://pictures.example/50001"_s, Reason::tooLarge);
    // Without a length beforehand.
    reply = [](const WebRequest&) {
        return WebReply::bytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + picture(400'000));
    };
    expectRefusal(u"https://pictures.example/endless"_s, Reason::tooLarge);
}

TEST_F(ImageFetcherTest, EndsAtThePixelsOfAnImage)
{
    // 7071 squared is below 50 megapixels, 7072 squared is above.
    reply = [](const WebRequest& request) {
        return WebReply{
            200, picture(100, request.target == "/below" ? "\x9f\x1b\x9f\x1b"_ba : "\xa0\x1b\xa0\x1b"_ba)};
    };
    EXPECT_EQ(fetch(u"https://pictures.example/below"_s).size(), 100);
    expectRefusal(u"https://pictures.example/above"_s, Reason::tooLarge);
}

TEST_F(ImageFetcherTest, EndsAtTheBytesOfAMessage)
{
    m_limits.messageBytes = 100'000;
    reply = [](const WebRequest&) { return WebReply{200, picture(40'000)}; };
    fetch(u"https://pictures.example/1"_s);
    fetch(u"https://pictures.example/2"_s);
    expectRefusal(u"https://pictures.example/3"_s, Reason::overBudget);
    server.forget();
    expectRefusal(u"https://pictures.example/4"_s, Reason::overBudget);
    EXPECT_EQ(server.requests().size(), 0) << "nothing is asked for any more";
}

TEST_F(ImageFetcherTest, EndsAtTheTimeOfAMessage)
{
    m_limits.messageTime = std::chrono::milliseconds(300);
    reply = [](const WebRequest&) { return WebReply{.end = WebReply::End::silent}; };
    expectRefusal(u"https://pictures.example/1"_s, Reason::overBudget);
    expectRefusal(u"https://pictures.example/2"_s, Reason::overBudget);
    EXPECT_THAT(targets(), ElementsAre("/1"));
}

TEST_F(ImageFetcherTest, AsksAHostForSixImagesAtOnce)
{
    QList<WebServer::Serve> waiting;
    server.setGate([&](const WebRequest&, WebServer::Serve serve) { waiting.append(std::move(serve)); });
    QList<std::shared_ptr<Begun<ImageFetcher::Image>>> begun;
    for (int index = 0; index < 10; ++index)
        begun.append(std::make_shared<Begun<ImageFetcher::Image>>(
            fetcher().fetch(u"https://pictures.example/%1"_s.arg(index))));
    EXPECT_TRUE(waitUntil([&] { return waiting.size() == 6; }));
    settle();
    EXPECT_EQ(waiting.size(), 6);
    waiting.takeFirst()()();
    EXPECT_TRUE(waitUntil([&] { return waiting.size() == 6; })) << "the next one came";
    while (server.requests().size() < 10 || !waiting.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return !waiting.isEmpty(); }));
        waiting.takeFirst()()();
    }
    for (const auto& image : begun)
        EXPECT_EQ(image->get().data, picture());
    EXPECT_LE(server.connections(), 6);
}

TEST_F(ImageFetcherTest, SharesNothingBetweenTwoOpenings)
{
    fetch(u"https://pictures.example/a"_s);
    fetch(u"https://pictures.example/b"_s);
    EXPECT_EQ(server.connections(), 1) << "one opening keeps its connection";
    m_fetcher.reset();
    fetch(u"https://pictures.example/c"_s);
    EXPECT_EQ(server.connections(), 2);
    EXPECT_THAT(asked, ElementsAre("pictures.example", "pictures.example"));
}

TEST_F(ImageFetcherTest, EndsWhatRunsWhenNobodyWantsItAnyMore)
{
    reply = [](const WebRequest&) { return WebReply{.end = WebReply::End::silent}; };
    Begun<ImageFetcher::Image> first(fetcher().fetch(u"https://pictures.example/a"_s));
    ASSERT_TRUE(waitUntil([this] { return server.requests().size() == 1; }));
    m_fetcher.reset();
    try {
        first.get();
        ADD_FAILURE();
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailError::Kind::cancelled);
    }
    EXPECT_TRUE(waitUntil([this] { return server.open() == 0; })) << "and so does its connection";
}

TEST_F(ImageFetcherTest, HasAProxyConnectToTheAddressThatItHasJudged)
{
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 3128));
    QByteArrayList wanted;
    QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
        QTcpSocket* const socket = proxy.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&wanted, socket] {
            wanted.append(socket->readLine().trimmed());
            socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    qputenv("https_proxy", "http://127.0.0.1:3128");
    EXPECT_THROW(fetch(u"https://pictures.example/a"_s), HTTPError);
    EXPECT_THROW(fetch(u"https://other.example/a"_s), HTTPError);
    expectRefusal(u"https://nowhere.example/a"_s, Reason::notPublic);
    qunsetenv("https_proxy");
    EXPECT_THAT(wanted, ElementsAre("CONNECT 93.184.216.34:443 HTTP/1.1",
                                    "CONNECT [2606:2800:220:1::1]:443 HTTP/1.1"));
    EXPECT_EQ(server.attempts(), 0);
}

TEST_F(ImageFetcherTest, LooksNamesUpAsTheSystemDoes)
{
    ImageFetcher system([](const QString&) { return true; });
    try {
        await(system.fetch(u"https://pictures.example/a"_s));
        ADD_FAILURE();
    } catch (const ImageRefusal& refusal) {
        EXPECT_EQ(refusal.reason(), Reason::notPublic) << "the file of hosts leads to this machine";
    }
    EXPECT_EQ(server.attempts(), 0);
    EXPECT_EQ(await(NameLookup::addresses("pictures.example", {})).value(0), QHostAddress(u"127.0.0.1"_s));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(await(NameLookup::addresses("pictures.example", stop.get_token())), QList<QHostAddress>());
}

} // namespace
} // namespace Larkhaven
