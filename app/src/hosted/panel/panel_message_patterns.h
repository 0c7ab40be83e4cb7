/*
 * Fixed phrase lists for telling from a panel's failure text whether the account is unknown,
 * suspended or given a wrong password. There is no logic here. Lists of plain literals hold UTF-8
 * bytes and lists of u"" literals hold UTF-16 text, so a list suits only text of its own kind.
 * Each array takes its element type and length from its entries, so one list cannot mix the two
 * kinds.
 */
#pragma once

// Words that panels put in their failures, matched as the panels write them (lower-case
// where the match is made on lower-cased text). They are patterns, never shown.

#include <array>

namespace app::panel_patterns {

// The English entries are in lower case, so "User not found" matches only after it has been
// lower-cased.
inline constexpr std::array kUnregistered{
    "account not found",   "user not found",       "email not found", "account does not exist",
    "user does not exist", "email does not exist", "not registered",  "unregistered",
    "账号不存在",          "帐号不存在",           "账户不存在",      "用户不存在",
    "邮箱不存在",          "账号未注册",           "帐号未注册",      "账户未注册",
    "邮箱未注册"};

// "密码错误" also occurs inside "账号或密码错误", so a hit here does not prove that the account exists.
inline constexpr std::array kWrongPasswordChinese{"密码错误", "密码不正确"};

// The same families as the panel answers' normaliser reads them (on the text as it is).
inline constexpr std::array kUnregisteredChinese{u"账号不存在", u"帐号不存在", u"账户不存在",
                                                 u"用户不存在", u"邮箱不存在", u"账号未注册",
                                                 u"帐号未注册", u"账户未注册", u"邮箱未注册"};
// Fragments instead of whole sentences: u"封禁" occurs in both "账号被封禁" and "账户已封禁".
inline constexpr std::array kSuspendedChinese{u"封禁", u"停止使用", u"已禁用"};
inline constexpr std::array kEmailOrPasswordChinese{u"账号或密码", u"邮箱或密码"};
inline constexpr std::array kWrongPasswordChineseWide{u"密码错误", u"密码不正确"};

inline constexpr std::array kSuspended{"account has been suspended",
                                       "account has been stopped",
                                       "account is banned",
                                       "account banned",
                                       "account disabled",
                                       "账号被封禁",
                                       "账户被封禁",
                                       "账户已被停止使用",
                                       "账号已被停止使用",
                                       "账户已停用",
                                       "账号已封禁"};

// Whole messages, with the traditional spelling as an entry of its own because its characters
// differ.
inline constexpr std::array kWrongCredentials{"incorrect email or password",
                                              "invalid credentials",
                                              "用户名或密码错误",
                                              "邮箱或密码错误",
                                              "账号或密码错误",
                                              "郵箱或密碼錯誤"};

// Shorter stems: "账号或密码" occurs in "账号或密码错误" and in any other wording that continues from it.
inline constexpr std::array kEmailOrPassword{"incorrect email or password",
                                             "invalid credentials",
                                             "invalid login",
                                             "账号或密码",
                                             "邮箱或密码",
                                             "郵箱或密碼"};

} // namespace app::panel_patterns
