// The run's table of object names: one entry per text, and look-ups that never
// add and never answer for text that is no longer there.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Names.h"

using es::platform::Name;
using es::platform::Names;

namespace {

TEST(Names, OneEntryPerTextNumberedInOrder) {
    const Name& a = Names::Intern("NamesTest JumpTriggerObstacle");
    const Name& b = Names::Intern(std::string("NamesTest Jump") + "TriggerObstacle");
    const Name& c = Names::Intern("NamesTest Canvas/LvlText");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.text, "NamesTest JumpTriggerObstacle");
    EXPECT_FALSE(a.hasSlash);
    EXPECT_TRUE(c.hasSlash);
    EXPECT_EQ(c.id, a.id + 1);
    EXPECT_LT(c.id, Names::Count());
}

TEST(Names, LookupNeverAddsAndReadsTheTextEveryTime) {
    const Name& knight = Names::Intern("NamesTest Knight");
    const Name& bat = Names::Intern("NamesTest Bat");
    const size_t before = Names::Count();
    EXPECT_EQ(Names::Lookup("NamesTest never made"), nullptr);
    // The same buffer asked again, then holding other text of the same length, then
    // text nobody has: each answer is for what the buffer says at the time.
    std::string buffer = "NamesTest Knight";
    struct Case {
        const char* text;
        const Name* expected;
    } cases[] = {
        {"NamesTest Knight", &knight}, {"NamesTest Knight", &knight}, {"NamesTest Bat", &bat},
        {"NamesTest Nobod", nullptr},  {"NamesTest Knight", &knight}, {"", Names::Lookup(std::string())},
    };
    for (const Case& c : cases) {
        buffer.assign(c.text);
        EXPECT_EQ(Names::Lookup(buffer), c.expected) << c.text;
    }
    EXPECT_EQ(Names::Count(), before);
}

TEST(Names, ATextThatNamedNothingIsFoundOnceTheNameIsAdded) {
    // Asked from one place over and over, as a behaviour asks for a tag nobody has yet.
    const std::string asked = "NamesTest DarkKnightMark";
    const std::string longAsked(60, 'q');  // past the length a remembered miss keeps
    std::string buffer = asked;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Names::Lookup(asked), nullptr);
        EXPECT_EQ(Names::Lookup(longAsked), nullptr);
    }
    // The same buffer with other text of the same length that does name something.
    const Name& other = Names::Intern("NamesTest DarkKnightMarX");
    EXPECT_EQ(Names::Lookup(buffer), nullptr);
    buffer.back() = 'X';
    EXPECT_EQ(Names::Lookup(buffer), &other);
    buffer.back() = 'k';
    EXPECT_EQ(Names::Lookup(buffer), nullptr);

    const Name& mark = Names::Intern(asked);
    const Name& longName = Names::Intern(longAsked);
    EXPECT_EQ(Names::Lookup(asked), &mark);
    EXPECT_EQ(Names::Lookup(buffer), &mark);
    EXPECT_EQ(Names::Lookup(longAsked), &longName);
}

TEST(Names, WordwiseComparisonAgreesWithMemcmpAtEveryLengthAndPlace) {
    const std::string base = "AttackWhenControlledJumpTrigger";
    for (size_t n = 0; n <= 24; ++n) {
        EXPECT_TRUE(es::platform::detail::SameBytes(base.data(), std::string(base).data(), n)) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string other = base;
            other[at] ^= 0x20;
            EXPECT_FALSE(es::platform::detail::SameBytes(base.data(), other.data(), n)) << n << " " << at;
        }
    }
}

}  // namespace
