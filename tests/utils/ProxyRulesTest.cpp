// The pure proxy decisions: addresses, the curl-style environment with its
// no_proxy list, the Windows manual proxy with per-scheme entries and the
// bypass list, and proxy-script answers.
#include <gtest/gtest.h>

#include "utils/net/ProxyRules.h"

using namespace Net;

TEST(ProxyRules, ParsesTheAddressPartsADecisionNeeds) {
  UrlParts p;
  ASSERT_TRUE(ParseUrl("HTTP://Dl.Example.COM/software/273?x=1", &p));
  EXPECT_EQ(p.scheme, "http");
  EXPECT_EQ(p.host, "dl.example.com");
  EXPECT_EQ(p.port, 80);
  ASSERT_TRUE(ParseUrl("https://user:pw@[::1]:8443/a", &p));
  EXPECT_EQ(p.host, "::1");
  EXPECT_EQ(p.port, 8443);
  ASSERT_TRUE(ParseUrl("https://h", &p));
  EXPECT_EQ(p.port, 443);
  for (const char* bad : {"", "no-scheme", "http://", "http://h:0/", "http://h:99999/", "http://h:8o/", "://h"})
    EXPECT_FALSE(ParseUrl(bad, &p)) << bad;
}

TEST(ProxyRules, NoProxyListAsCurlReadsIt) {
  struct {
    const char* list;
    const char* host;
    bool match;
  } cases[] = {
      {"*", "anything.example", true},
      {"example.com", "example.com", true},
      {"example.com", "dl.example.com", true},
      {".example.com", "dl.example.com", true},
      {".example.com", "example.com", true},
      {"example.com", "badexample.com", false},
      {"example.com", "example.com.evil", false},
      {"localhost, 127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"10.0.0.0/8", "10.20.30.40", true},
      {"10.0.0.0/8", "11.0.0.1", false},
      {"192.168.1.0/24", "192.168.1.77", true},
      {"192.168.1.0/33", "192.168.1.77", false},
      {"0.0.0.0/0", "8.8.8.8", true},
      {"EXAMPLE.com", "Dl.Example.Com", true},
      {"", "example.com", false},
      {" , ,", "example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoProxyMatches(c.list, c.host), c.match) << c.list << " / " << c.host;
}

TEST(ProxyRules, EnvironmentPicksTheSchemeVariableThenAllProxy) {
  ProxyEnvironment env;
  ProxyChoice choice;
  EXPECT_FALSE(EnvironmentProxyFor(env, "http://a.example/x", &choice));

  env.http_proxy = "proxy.corp:3128";
  env.HTTPS_PROXY = "http://secure.corp:8443/";
  ASSERT_TRUE(EnvironmentProxyFor(env, "http://a.example/x", &choice));
  EXPECT_EQ(choice.source, ProxySource::Environment);
  EXPECT_EQ(choice.proxy, "http://proxy.corp:3128");
  ASSERT_TRUE(EnvironmentProxyFor(env, "https://a.example/x", &choice));
  EXPECT_EQ(choice.proxy, "http://secure.corp:8443");
  env.https_proxy = "lower.corp:1";  // the lower-case name wins
  ASSERT_TRUE(EnvironmentProxyFor(env, "https://a.example/x", &choice));
  EXPECT_EQ(choice.proxy, "http://lower.corp:1");

  ProxyEnvironment all;
  all.ALL_PROXY = "socks5://s.corp:1080";
  ASSERT_TRUE(EnvironmentProxyFor(all, "https://a.example/x", &choice));
  EXPECT_EQ(choice.proxy, "socks5://s.corp:1080");

  // no_proxy turns the environment's answer into a direct connection,
  // which still overrides the Windows settings.
  env.no_proxy = "a.example";
  ASSERT_TRUE(EnvironmentProxyFor(env, "http://dl.a.example/x", &choice));
  EXPECT_TRUE(choice.Direct());
  env.no_proxy.clear();
  env.NO_PROXY = "*";
  ASSERT_TRUE(EnvironmentProxyFor(env, "http://b.example/x", &choice));
  EXPECT_TRUE(choice.Direct());
}

TEST(ProxyRules, ManualProxyForEverySchemeOrPerScheme) {
  struct {
    const char* server;
    const char* url;
    const char* proxy;
  } cases[] = {
      {"proxy.corp:8080", "http://a.example/", "http://proxy.corp:8080"},
      {"proxy.corp:8080", "https://a.example/", "http://proxy.corp:8080"},
      {"http://proxy.corp:8080", "http://a.example/", "http://proxy.corp:8080"},
      {"http=hp:1;https=sp:2", "http://a.example/", "http://hp:1"},
      {"http=hp:1;https=sp:2", "https://a.example/", "http://sp:2"},
      {"http=hp:1", "https://a.example/", ""},
      {"http=hp:1;socks=sk:1080", "https://a.example/", "socks4://sk:1080"},
      {"HTTP=hp:1 ; https = sp:2", "https://a.example/", "http://sp:2"},
      {"", "http://a.example/", ""},
  };
  for (const auto& c : cases) {
    ProxyChoice choice = ManualProxyFor(c.server, "", c.url);
    EXPECT_EQ(choice.proxy, c.proxy) << c.server << " / " << c.url;
    EXPECT_EQ(choice.source, ProxySource::Manual);
  }
}

TEST(ProxyRules, BypassListWithWildCardsAndLocal) {
  struct {
    const char* bypass;
    const char* url;
    bool bypassed;
  } cases[] = {
      {"<local>", "http://intranet/x", true},
      {"<local>", "http://intranet.corp/x", false},
      {"<local>", "http://[::1]:80/x", false},
      {"*.corp.example", "http://dl.corp.example/", true},
      {"*.corp.example", "http://corp.example/", false},
      {"10.*", "http://10.1.2.3/", true},
      {"10.*", "http://110.1.2.3/", false},
      {"localhost;<local>", "http://LOCALHOST:8080/", true},
      {"127.0.0.1:18300", "http://127.0.0.1:18300/", true},
      {"127.0.0.1:18300", "http://127.0.0.1:18301/", false},
      {"http://a.example", "https://a.example/", true},
      {"a.example b.example", "http://b.example/", true},
      {"", "http://a.example/", false},
  };
  for (const auto& c : cases) {
    ProxyChoice choice = ManualProxyFor("proxy.corp:8080", c.bypass, c.url);
    EXPECT_EQ(choice.Direct(), c.bypassed) << c.bypass << " / " << c.url;
  }
}

TEST(ProxyRules, ProxyScriptAnswersTakeTheFirstEntry) {
  struct {
    const char* answer;
    const char* proxy;
  } cases[] = {
      {"PROXY p.corp:8080; DIRECT", "http://p.corp:8080"},
      {"DIRECT", ""},
      {"direct; PROXY p:1", ""},
      {"SOCKS s:1080", "socks4://s:1080"},
      {"SOCKS5 s:1080", "socks5://s:1080"},
      {"HTTPS p:443", "https://p:443"},
      {"p1:8080;p2:8080", "http://p1:8080"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptAnswerToChoice(c.answer, ProxySource::Script).proxy, c.proxy) << c.answer;
}
