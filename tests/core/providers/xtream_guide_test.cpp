// What a provider account adds to the programme guide and catch-up,
// against a local stand-in of an Xtream Codes server with the answers'
// real shapes (times as strings and numbers, Base64 titles).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "core/document/text_codec.h"
#include "core/guide/guide_loader.h"
#include "core/playback/stream_failure.h"
#include "core/providers/account_status.h"
#include "core/providers/credential_store.h"
#include "core/providers/xtream_address_provider.h"
#include "core/providers/xtream_client.h"
#include "core/timeshift/catchup_address.h"
#include "core/timeshift/channel_archive.h"

namespace vidora {
namespace {

constexpr int64_t kNow = 1760000000;  // 2025-10-09 08:53:20 UTC
constexpr char kPassword[] = "p&ss/w#rd";

const char kAccount[] = R"({"user_info":{"auth":1,"status":"Active","exp_date":"1790000000",
  "max_connections":"1","allowed_output_formats":["m3u8","ts"]},"server_info":{"timezone":"UTC"}})";
const char kStreams[] = R"([
  {"num":1,"name":"World News","stream_id":"101","epg_channel_id":"news.world","category_id":"3",
   "tv_archive":"1","tv_archive_duration":"3"},
  {"num":2,"name":"Match TV","stream_id":202,"epg_channel_id":null,"category_id":7,
   "tv_archive":0,"tv_archive_duration":0}])";
// "Abendnachrichten – 20 Uhr" and "Wetter\tund Verkehr" in Base64; a
// plain title; a row without times; rows out of order.
const char kShortGuide[] = R"({"epg_listings":[
  {"id":"9","epg_id":"4","title":"V2V0dGVyCXVuZCBWZXJrZWhy","lang":"de","start":"2025-10-09 09:00:00",
   "end":"2025-10-09 09:15:00","description":"","channel_id":"news.world","start_timestamp":1760000400,
   "stop_timestamp":"1760001300"},
  {"id":"8","epg_id":"4","title":"QWJlbmRuYWNocmljaHRlbiDigJMgMjAgVWhy","lang":"de",
   "description":"RGllIE5hY2hyaWNodGVuIGRlcyBUYWdlcy4=","channel_id":"news.world",
   "start_timestamp":"1759998600","stop_timestamp":"1760000400","now_playing":1},
  {"id":"10","title":"Live: Finale","start_timestamp":"1760001300","stop_timestamp":1760004900},
  {"id":"11","title":"Tm8gdGltZXM="}]})";
const char kGuide[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv><channel id="news.world"><display-name>World News</display-name></channel>
<programme start="20251009080000 +0000" stop="20251009090000 +0000" channel="news.world">
<title>Morning Briefing</title></programme></tv>)";

class ProviderServer {
 public:
  ProviderServer() {
    server_.Get("/player_api.php", [this](const httplib::Request& request, httplib::Response& response) {
      if (request.get_param_value("password") != kPassword) {
        response.set_content(R"({"user_info":{"auth":0}})", "application/json");
        return;
      }
      const std::string action = request.get_param_value("action");
      if (action.empty()) response.set_content(kAccount, "application/json");
      else if (action == "get_live_categories") response.set_content("[]", "application/json");
      else if (action == "get_live_streams") response.set_content(kStreams, "application/json");
      else if (action == "get_short_epg") {
        short_guide_stream_ = request.get_param_value("stream_id");
        response.set_content(short_guide_, "application/json");
      }
    });
    server_.Get("/xmltv.php", [](const httplib::Request& request, httplib::Response& response) {
      if (request.get_param_value("username") == "al ice" && request.get_param_value("password") == kPassword) {
        response.set_content(kGuide, "application/xml");
      } else {
        response.status = 403;
      }
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~ProviderServer() {
    server_.stop();
    thread_.join();
  }
  XtreamAccount Account() const { return {"http://127.0.0.1:" + std::to_string(port_), "al ice"}; }

  std::string short_guide_ = kShortGuide;
  std::string short_guide_stream_;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// The archive's local times, made independent of the machine's zone.
class UtcZone {
 public:
  UtcZone() {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcZone() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(XtreamGuideTest, ArchiveChannelsPlayPastProgrammesFromTheTimeshiftAddress) {
  UtcZone utc;
  ProviderServer server;
  const XtreamAccount account = server.Account();
  Credentials().Save(account, kPassword);
  const XtreamChannels channels = FetchXtreamChannels(account, kPassword, kNow, nullptr);
  ASSERT_EQ(channels.failure, XtreamFailure::kNone);
  ASSERT_EQ(channels.playlist.entries.size(), 2u);
  const PlaylistEntry& news = channels.playlist.entries[0];
  ASSERT_NE(news.catchup, nullptr);
  EXPECT_EQ(channels.playlist.entries[1].catchup, nullptr);  // no archive: no catch-up
  EXPECT_EQ(news.catchup->source.find("p&ss"), std::string::npos);

  const ChannelArchive archive = ReadChannelArchive(*news.catchup, {}, news.address);
  ASSERT_TRUE(archive.available());
  EXPECT_EQ(archive.days, 3);
  // The programme from 07:00 to 08:00 today, and one four days ago.
  const CatchupAddress past = BuildCatchupAddress(archive, {kNow - 6800, kNow - 3200, ""}, kNow);
  ASSERT_EQ(past.refusal, CatchupRefusal::kNone);
  EXPECT_EQ(BuildCatchupAddress(archive, {kNow - 4 * 86400, kNow - 4 * 86400 + 3600, ""}, kNow).refusal,
            CatchupRefusal::kTooOld);

  XtreamAddressProvider provider;
  EXPECT_EQ(provider.Resolve(Utf8ToUtf16(past.address)),
            Utf8ToUtf16(account.server + "/timeshift/al%20ice/p%26ss%2Fw%23rd/60/2025-10-09:07-00/101.ts"));
  EXPECT_EQ(MaskCredentials(Utf16ToUtf8(*provider.Resolve(Utf8ToUtf16(past.address)))),
            account.server + "/timeshift/***/***/60/2025-10-09:07-00/101.ts");
  Credentials().Forget(account);
  EXPECT_EQ(provider.Resolve(Utf8ToUtf16(past.address)), std::nullopt);
}

TEST(XtreamGuideTest, TheAccountsGuideIsFetchedWithThePasswordAndNamedWithout) {
  ProviderServer server;
  const XtreamAccount account = server.Account();
  SetGuideAddressResolver(kXtreamScheme, &ResolveXtreamGuideSource);
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "xtream_guide";
  std::filesystem::remove_all(dir);
  const GuideFolders folders{dir / "downloads", dir / "guide.cache"};
  const XtreamChannels channels = FetchXtreamChannels(account, kPassword, kNow, nullptr);
  const std::vector<std::u16string> sources = SplitGuideAddresses(Utf8ToUtf16(channels.playlist.guide_address));
  ASSERT_EQ(sources.size(), 1u);

  // Without a known password the source is named, and nothing leaks.
  GuideLoad load = LoadGuide(sources, folders, kNow, true);
  ASSERT_EQ(load.failures.size(), 1u);
  EXPECT_EQ(load.failures[0].reason, "no-password");

  Credentials().Save(account, kPassword);
  load = LoadGuide(sources, folders, kNow, true);
  EXPECT_TRUE(load.failures.empty());
  const int32_t channel = load.store->FindChannel("news.world");
  ASSERT_GE(channel, 0);
  const GuideStore::NowNext now = load.store->FindNowNext(static_cast<size_t>(channel), kNow);
  ASSERT_NE(now.now, nullptr);
  EXPECT_EQ(load.store->Text(now.now->title), "Morning Briefing");
  for (const auto& file : std::filesystem::recursive_directory_iterator(dir)) {
    EXPECT_EQ(file.path().string().find("ss%2F"), std::string::npos) << file.path();
  }
  Credentials().Forget(account);
  std::filesystem::remove_all(dir);
}

TEST(XtreamGuideTest, ShortGuideDecodesTitlesAndTakesTimesInEitherType) {
  ProviderServer server;
  const XtreamShortGuide guide = FetchXtreamShortGuide(server.Account(), kPassword, 101, nullptr);
  ASSERT_EQ(guide.failure, XtreamFailure::kNone);
  EXPECT_EQ(server.short_guide_stream_, "101");
  ASSERT_EQ(guide.programmes.size(), 3u);  // the row without times is left out
  EXPECT_EQ(guide.programmes[0].title, "Abendnachrichten \xE2\x80\x93 20 Uhr");
  EXPECT_EQ(guide.programmes[0].description, "Die Nachrichten des Tages.");
  EXPECT_EQ(guide.programmes[0].start, 1759998600);
  EXPECT_EQ(guide.programmes[1].title, "Wetter und Verkehr");  // a tab is no title's part
  EXPECT_EQ(guide.programmes[1].stop, 1760001300);
  EXPECT_EQ(guide.programmes[2].title, "Live: Finale");  // not Base64: as sent

  const std::pair<std::string, XtreamFailure> bad[] = {
      {"<html><title>Suspended</title></html>", XtreamFailure::kHtml},
      {"", XtreamFailure::kEmpty},
      {R"({"epg_listings":"none"})", XtreamFailure::kWrongTypes},
      {R"([])", XtreamFailure::kWrongTypes},
  };
  for (const auto& [body, failure] : bad) {
    server.short_guide_ = body;
    EXPECT_EQ(FetchXtreamShortGuide(server.Account(), kPassword, 101, nullptr).failure, failure) << body;
  }
}

TEST(XtreamGuideTest, CredentialsNeverReachAFailureDetail) {
  FailureNotes notes;
  notes.Note("cplayer", "Failed to open http://tv.example:8080/live/al%20ice/p%26ss/101.m3u8.");
  EXPECT_EQ(notes.detail(), "Failed to open http://tv.example:8080/live/***/***/101.m3u8.");
  notes.Note("ffmpeg", "tcp: Connection to tcp://bob:secret@tv.example:80 failed: Connection refused");
  EXPECT_EQ(notes.detail().find("secret"), std::string::npos);
  EXPECT_NE(notes.detail().find("tcp://***@tv.example:80"), std::string::npos);
  // Every address of a line, each kind of place a password goes.
  EXPECT_EQ(MaskCredentials("GET http://h/player_api.php?username=al&password=pw&action=x and "
                            "http://h/timeshift/al/pw/60/2025-10-09:07-00/1.ts failed"),
            "GET http://h/player_api.php?username=***&password=***&action=x and "
            "http://h/timeshift/***/***/60/2025-10-09:07-00/1.ts failed");
  EXPECT_EQ(MaskCredentials("http://h/live/al/pw/1.ts http://u:p@g/movie/al/pw/2.mkv"),
            "http://h/live/***/***/1.ts http://***@g/movie/***/***/2.mkv");
}

TEST(XtreamGuideTest, AccountStatusIsKeptAcrossRestarts) {
  XtreamAccountInfo info;
  info.status = "Expired";
  info.expires_at = 1750000000;
  info.max_connections = 2;
  info.formats = {"m3u8", "ts"};
  RememberAccountInfo("xtream:http://kept.example#al", info);
  std::string kept = EncodeAccountInfos({"xtream:http://kept.example#al", "xtream:http://unknown.example#x"});
  // The next start knows it under its source; a check of that run wins.
  const size_t at = kept.find("kept.example");
  ASSERT_NE(at, std::string::npos);
  kept.replace(at, 4, "next");
  RestoreAccountInfos(kept + "\x1e\x1f" "damaged\x1e");
  const std::optional<XtreamAccountInfo> restored = KnownAccountInfo("xtream:http://next.example#al");
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored->status, "Expired");
  EXPECT_EQ(restored->expires_at, 1750000000);
  EXPECT_EQ(restored->max_connections, 2);
  EXPECT_EQ(restored->formats, info.formats);
  EXPECT_FALSE(KnownAccountInfo("xtream:http://unknown.example#x").has_value());

  XtreamAccountInfo newer = info;
  newer.status = "Active";
  RememberAccountInfo("xtream:http://newer.example#al", newer);
  std::string older = EncodeAccountInfos({"xtream:http://kept.example#al"});
  older.replace(older.find("kept"), 4, "newer");
  RestoreAccountInfos(older);
  EXPECT_EQ(KnownAccountInfo("xtream:http://newer.example#al")->status, "Active");
}

}  // namespace
}  // namespace vidora
