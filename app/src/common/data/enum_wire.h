/*
 * Turns one member list into an enumeration and the constexpr table that the enum functions and
 * codec of json.h search, so each name is written once. APP_ENUM hands its list to
 * APP_PP_FOR_EACH, which counts the members, pastes the count into the name of an APP_PP_FE_ step,
 * and lets that step emit one table entry and pass the rest to the step below. The spelling of a
 * member is its wire text, so renaming one changes what is written and makes text stored under the
 * old name unreadable. A list holds 1 to 48 members.
 */
#pragma once

// Declares an enumeration whose members cross every boundary by their own names:
//   APP_ENUM(Mode, rule, global, direct)
// gives `enum class Mode { rule, global, direct };` and its EnumWire names. Use it at the scope
// of namespace app. Members with wire texts of their own are declared by hand (see json.h).

#include "common/data/json.h"

// clang-format off
#define APP_PP_NTH(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, N, ...) N
// The members push the descending numbers to the right, so the 49th argument, N, is their count:
// after three members the 46th number lands there, which is 3. A 49th member would itself become
// N. Raising the limit takes a placeholder in APP_PP_NTH, a leading number here and an APP_PP_FE_
// step together.
#define APP_PP_COUNT(...) APP_PP_NTH(__VA_ARGS__, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
// Operands of ## are pasted unexpanded; this extra level lets APP_PP_COUNT(...) become a number
// first.
#define APP_PP_CAT(a, b) APP_PP_CAT_(a, b)
#define APP_PP_CAT_(a, b) a##b
#define APP_PP_FOR_EACH(M, T, ...) APP_PP_CAT(APP_PP_FE_, APP_PP_COUNT(__VA_ARGS__))(M, T, __VA_ARGS__)
#define APP_PP_FE_1(M, T, x) M(T, x)
// A macro is not expanded again inside its own expansion, so each length needs its own step. For
// a, b, c, step 3 emits a, step 2 emits b and step 1 emits c, which keeps the declared order.
#define APP_PP_FE_2(M, T, x, ...) M(T, x) APP_PP_FE_1(M, T, __VA_ARGS__)
#define APP_PP_FE_3(M, T, x, ...) M(T, x) APP_PP_FE_2(M, T, __VA_ARGS__)
#define APP_PP_FE_4(M, T, x, ...) M(T, x) APP_PP_FE_3(M, T, __VA_ARGS__)
#define APP_PP_FE_5(M, T, x, ...) M(T, x) APP_PP_FE_4(M, T, __VA_ARGS__)
#define APP_PP_FE_6(M, T, x, ...) M(T, x) APP_PP_FE_5(M, T, __VA_ARGS__)
#define APP_PP_FE_7(M, T, x, ...) M(T, x) APP_PP_FE_6(M, T, __VA_ARGS__)
#define APP_PP_FE_8(M, T, x, ...) M(T, x) APP_PP_FE_7(M, T, __VA_ARGS__)
#define APP_PP_FE_9(M, T, x, ...) M(T, x) APP_PP_FE_8(M, T, __VA_ARGS__)
#define APP_PP_FE_10(M, T, x, ...) M(T, x) APP_PP_FE_9(M, T, __VA_ARGS__)
#define APP_PP_FE_11(M, T, x, ...) M(T, x) APP_PP_FE_10(M, T, __VA_ARGS__)
#define APP_PP_FE_12(M, T, x, ...) M(T, x) APP_PP_FE_11(M, T, __VA_ARGS__)
#define APP_PP_FE_13(M, T, x, ...) M(T, x) APP_PP_FE_12(M, T, __VA_ARGS__)
#define APP_PP_FE_14(M, T, x, ...) M(T, x) APP_PP_FE_13(M, T, __VA_ARGS__)
#define APP_PP_FE_15(M, T, x, ...) M(T, x) APP_PP_FE_14(M, T, __VA_ARGS__)
#define APP_PP_FE_16(M, T, x, ...) M(T, x) APP_PP_FE_15(M, T, __VA_ARGS__)
#define APP_PP_FE_17(M, T, x, ...) M(T, x) APP_PP_FE_16(M, T, __VA_ARGS__)
#define APP_PP_FE_18(M, T, x, ...) M(T, x) APP_PP_FE_17(M, T, __VA_ARGS__)
#define APP_PP_FE_19(M, T, x, ...) M(T, x) APP_PP_FE_18(M, T, __VA_ARGS__)
#define APP_PP_FE_20(M, T, x, ...) M(T, x) APP_PP_FE_19(M, T, __VA_ARGS__)
#define APP_PP_FE_21(M, T, x, ...) M(T, x) APP_PP_FE_20(M, T, __VA_ARGS__)
#define APP_PP_FE_22(M, T, x, ...) M(T, x) APP_PP_FE_21(M, T, __VA_ARGS__)
#define APP_PP_FE_23(M, T, x, ...) M(T, x) APP_PP_FE_22(M, T, __VA_ARGS__)
#define APP_PP_FE_24(M, T, x, ...) M(T, x) APP_PP_FE_23(M, T, __VA_ARGS__)
#define APP_PP_FE_25(M, T, x, ...) M(T, x) APP_PP_FE_24(M, T, __VA_ARGS__)
#define APP_PP_FE_26(M, T, x, ...) M(T, x) APP_PP_FE_25(M, T, __VA_ARGS__)
#define APP_PP_FE_27(M, T, x, ...) M(T, x) APP_PP_FE_26(M, T, __VA_ARGS__)
#define APP_PP_FE_28(M, T, x, ...) M(T, x) APP_PP_FE_27(M, T, __VA_ARGS__)
#define APP_PP_FE_29(M, T, x, ...) M(T, x) APP_PP_FE_28(M, T, __VA_ARGS__)
#define APP_PP_FE_30(M, T, x, ...) M(T, x) APP_PP_FE_29(M, T, __VA_ARGS__)
#define APP_PP_FE_31(M, T, x, ...) M(T, x) APP_PP_FE_30(M, T, __VA_ARGS__)
#define APP_PP_FE_32(M, T, x, ...) M(T, x) APP_PP_FE_31(M, T, __VA_ARGS__)
#define APP_PP_FE_33(M, T, x, ...) M(T, x) APP_PP_FE_32(M, T, __VA_ARGS__)
#define APP_PP_FE_34(M, T, x, ...) M(T, x) APP_PP_FE_33(M, T, __VA_ARGS__)
#define APP_PP_FE_35(M, T, x, ...) M(T, x) APP_PP_FE_34(M, T, __VA_ARGS__)
#define APP_PP_FE_36(M, T, x, ...) M(T, x) APP_PP_FE_35(M, T, __VA_ARGS__)
#define APP_PP_FE_37(M, T, x, ...) M(T, x) APP_PP_FE_36(M, T, __VA_ARGS__)
#define APP_PP_FE_38(M, T, x, ...) M(T, x) APP_PP_FE_37(M, T, __VA_ARGS__)
#define APP_PP_FE_39(M, T, x, ...) M(T, x) APP_PP_FE_38(M, T, __VA_ARGS__)
#define APP_PP_FE_40(M, T, x, ...) M(T, x) APP_PP_FE_39(M, T, __VA_ARGS__)
#define APP_PP_FE_41(M, T, x, ...) M(T, x) APP_PP_FE_40(M, T, __VA_ARGS__)
#define APP_PP_FE_42(M, T, x, ...) M(T, x) APP_PP_FE_41(M, T, __VA_ARGS__)
#define APP_PP_FE_43(M, T, x, ...) M(T, x) APP_PP_FE_42(M, T, __VA_ARGS__)
#define APP_PP_FE_44(M, T, x, ...) M(T, x) APP_PP_FE_43(M, T, __VA_ARGS__)
#define APP_PP_FE_45(M, T, x, ...) M(T, x) APP_PP_FE_44(M, T, __VA_ARGS__)
#define APP_PP_FE_46(M, T, x, ...) M(T, x) APP_PP_FE_45(M, T, __VA_ARGS__)
#define APP_PP_FE_47(M, T, x, ...) M(T, x) APP_PP_FE_46(M, T, __VA_ARGS__)
#define APP_PP_FE_48(M, T, x, ...) M(T, x) APP_PP_FE_47(M, T, __VA_ARGS__)
// The two-argument EnumEntry constructor makes the wire text equal to the name. Members must be
// plain identifiers: "a = 1" would turn into T::a = 1 here and not compile. The closing comma
// separates the array elements.
#define APP_ENUM_ENTRY(T, x) ::app::EnumEntry{T::x, #x},
// The enumeration comes first because the specialisation names it. std::array deduces its length
// from the entries, and having values satisfies WireEnum, which selects the enum JsonCodec.
#define APP_ENUM(T, ...) \
    enum class T { __VA_ARGS__ }; \
    template <> \
    struct EnumWire<T> { \
        static constexpr std::string_view typeName = #T; \
        static constexpr std::array values{APP_PP_FOR_EACH(APP_ENUM_ENTRY, T, __VA_ARGS__)}; \
    };
// clang-format on
