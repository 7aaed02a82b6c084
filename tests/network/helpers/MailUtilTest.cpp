/*
 * Tests the mail text that MailUtil builds and what it does when a mail cannot go out. The message
 * tests call BuildMessage directly and take the encoded parts apart again. The sending tests call
 * Send and then Wait for the result, with a captured log alongside. PlainSmtpPeer stands in for
 * the mail host on a loopback port, with its own thread that answers commands and keeps all bytes
 * received for the test to search.
 */
#include "codec/Base64.h"
#include "engine/Log.h"
#include "network/helpers/MailUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace rp::test {
namespace {

// The body comes in lines of 76 characters.
std::string DecodeBase64(std::string in)
{
    std::erase_if(in, [](char c) { return c == '\r' || c == '\n'; });
    // Undecodable input becomes a text that matches no expected value, so the comparison fails and
    // shows why.
    return Base64Decode(in).value_or("(not Base64)");
}

TEST(MailMessageTest, HeadersAndBodyAreEncoded)
{
    Services svc;
    MailUtil mail(svc, "pad@example.com", "teacher@example.com", "not-used");
    mail.SetMail("练习报告", "第一行\n第二行");
    const std::string msg = mail.BuildMessage("Wed, 23 Dec 2026 10:00:00 +0800");
    EXPECT_NE(msg.find("From: <pad@example.com>\r\n"), std::string::npos);
    EXPECT_NE(msg.find("To: <teacher@example.com>\r\n"), std::string::npos);
    EXPECT_NE(msg.find("Date: Wed, 23 Dec 2026 10:00:00 +0800\r\n"), std::string::npos);
    const auto subject = msg.find("Subject: =?UTF-8?B?");
    ASSERT_NE(subject, std::string::npos);
    const auto subjectEnd = msg.find("?=\r\n", subject);
    // The prefix up to the encoded text is 19 characters long: 9 for the header name with its
    // space, 10 for the encoding mark.
    EXPECT_EQ(DecodeBase64(msg.substr(subject + 19, subjectEnd - subject - 19)), "练习报告");
    // The first blank line ends the headers; the body starts after its four characters.
    const auto body = msg.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(DecodeBase64(msg.substr(body + 4)), "第一行\n第二行");
    EXPECT_EQ(msg.find("not-used"), std::string::npos);
}

TEST(MailMessageTest, LineBreaksInHeadersAreRefused)
{
    Services svc;
    // Each case puts the break into a different field, the second with a bare \n. An empty message
    // is the sign of refusal.
    for (const auto& [from, to, subject] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"a@x\r\nBcc: all@x", "b@x", "s"}, {"a@x", "b@x\nBcc: all@x", "s"}, {"a@x", "b@x", "hi\r\nBcc: all@x"}}) {
        MailUtil mail(svc, from, to, "pw");
        mail.SetMail(subject, "body");
        EXPECT_EQ(mail.BuildMessage("now"), "");
    }
}

// A mail host that offers login but no TLS, recording what it was told.
class PlainSmtpPeer {
public:
    PlainSmtpPeer()
    {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The port was left at 0, so the system picked a free one; getsockname reads back which.
        socklen_t len = sizeof addr;
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        ::listen(mListen, 4);
        // Started last, so that Serve finds a listening socket and fully constructed members.
        mThread = std::thread([this] { Serve(); });
    }
    ~PlainSmtpPeer()
    {
        ::shutdown(mListen, SHUT_RDWR);
        ::close(mListen);
        // The shutdown above wakes a blocked accept, which then fails and ends Serve. Without that
        // the join could wait forever.
        mThread.join();
    }
    int Port() const { return mPort; }
    std::string Heard()
    {
        // The serving thread may still be appending, so the copy is made under the lock.
        std::lock_guard l(mLock);
        return mHeard;
    }

private:
    void Serve()
    {
        // Clients are served one at a time; another that connects meanwhile waits in the listen
        // queue.
        for (;;) {
            const int c = ::accept(mListen, nullptr, nullptr);
            if (c < 0) return;
            auto say = [c](const std::string& s) { (void)!::write(c, s.data(), s.size()); };
            say("220 peer ESMTP\r\n");
            std::string buffer;
            char buf[1024];
            ssize_t n;
            while ((n = ::read(c, buf, sizeof buf)) > 0) {
                buffer.append(buf, size_t(n));
                {
                    std::lock_guard l(mLock);
                    // Recorded raw, before splitting into lines, so refused commands and TLS
                    // handshake bytes are kept too.
                    mHeard.append(buf, size_t(n));
                }
                size_t eol;
                // A read may end in mid-line or hold several lines. After "EHLO x\r\nQU" one reply
                // goes out and "QU" stays in the buffer until the rest arrives.
                while ((eol = buffer.find("\r\n")) != std::string::npos) {
                    const std::string line = buffer.substr(0, eol);
                    buffer.erase(0, eol + 2);
                    // The reply offers AUTH but not STARTTLS, and a client that tries STARTTLS
                    // anyway gets the 502. One that insists on TLS has to give up here.
                    if (line.rfind("EHLO", 0) == 0)
                        say("250-peer\r\n250 AUTH PLAIN LOGIN\r\n");
                    else if (line.rfind("QUIT", 0) == 0)
                        say("221 bye\r\n");
                    else
                        say("502 no\r\n");
                }
            }
            ::close(c);
        }
    }

    int mListen = -1;
    int mPort = 0;
    std::thread mThread;
    std::mutex mLock;
    std::string mHeard;
};

TEST(MailSendTest, AHostWithoutTlsNeverSeesTheCredentials)
{
    Services svc;
    PlainSmtpPeer peer;
    // With smtp the session opens in plain text and would have to be upgraded; with smtps the
    // client expects TLS from the first byte and meets a plain greeting instead.
    for (const std::string scheme : {"smtp", "smtps"}) {
        SCOPED_TRACE(scheme);
        MailUtil::Configure(svc, {scheme + "://127.0.0.1:" + std::to_string(peer.Port()), "", 5});
        Log::Capture log;
        MailUtil mail(svc, "pad@example.com", "teacher@example.com", "s3cret-pass");
        mail.SetMail("subject", "body");
        mail.Send();
        EXPECT_FALSE(mail.Wait());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_FALSE(log.Contains("邮件发送成功"));
        EXPECT_FALSE(log.Contains("s3cret-pass"));
    }
    const std::string heard = peer.Heard();
    EXPECT_EQ(heard.find("AUTH"), std::string::npos) << heard;
    // Its absence shows that the mail was not sent without a login either.
    EXPECT_EQ(heard.find("MAIL FROM"), std::string::npos) << heard;
}

TEST(MailSendTest, NoHostConfiguredIsAnErrorNotASend)
{
    Services svc;
    Log::Capture log;
    MailUtil mail(svc, "a@example.com", "b@example.com", "pw");
    mail.SetMail("s", "b").Send();
    // Configure was not called for this svc; the failure still comes through Wait, as a network
    // failure does.
    EXPECT_FALSE(mail.Wait());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no mail host"));
}

} // namespace
} // namespace rp::test
