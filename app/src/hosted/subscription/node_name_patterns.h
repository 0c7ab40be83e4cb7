#pragma once

// Words that subscriptions use in node and group names, matched as they are written there. They
// are patterns, never shown, so they stay in the language the names come in.

namespace app::node_patterns {

struct RegionRow {
    const char* flag;
    const char* chinese;
    const char* english;
    const char* code;
};

// The order decides: a name with both Hong Kong and SG is a Hong Kong node.
inline constexpr RegionRow kRegions[] = {
    {"🇭🇰", "香港", "hong kong", "hk"},      {"🇸🇬", "新加坡", "singapore", "sg"},
    {"🇯🇵", "日本", "japan", "jp"},          {"🇺🇸", "美国", "united states", "us"},
    {"🇩🇪", "德国", "germany", "de"},        {"🇹🇼", "台湾", "taiwan", "tw"},
    {"🇬🇧", "英国", "united kingdom", "uk"},
};

// The names of the automatic and the fallback strategy groups, and the words that mark them.
inline constexpr char16_t kAutoSelectGroup[] = u"自动选择";
inline constexpr char16_t kFallbackGroup[] = u"故障转移";
inline constexpr const char* kAutoSelectNames[] = {"自动选择", "自动", "auto", "autoselect",
                                                   "automatic"};
inline constexpr const char* kFallbackNames[] = {"故障转移", "fallback", "failover"};

// The brand's word for its official site, appended to the site's name in GLOBAL aliases.
inline constexpr char16_t kOfficialSiteSuffix[] = u"官网";

} // namespace app::node_patterns
