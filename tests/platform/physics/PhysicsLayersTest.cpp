// Named layers and the collision matrix read from the settings file.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/PhysicsLayers.h"

using es::platform::PhysicsLayers;

namespace {

// Checks the one layer table that PhysicsLayers holds for the whole process: names to numbers and
// back, which layers collide, masks built from names, and loading a table from text or a file.
// Some tests replace that table by loading another or switching to the built-in one, so TearDown
// reads the default file again after each test, and a failure to read it fails the test. The tests
// that load text expect an empty string for success and a message otherwise.
class PhysicsLayersTest : public ::testing::Test {
  protected:
    // Tests that load other tables put the game's back.
    void TearDown() override { ASSERT_EQ(PhysicsLayers::LoadFile(PhysicsLayers::DefaultPath()), ""); }
};

TEST_F(PhysicsLayersTest, GameLayersAreKnownByName) {
    EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
    for (const char* name : {"Player", "Enemy", "Ground", "Flesh", "EnemyGhost", "ControlledEnemy", "UI"}) {
        int layer = PhysicsLayers::NameToLayer(name);
        EXPECT_GT(layer, 0) << name;
        EXPECT_EQ(PhysicsLayers::LayerToName(layer), name);
    }
    EXPECT_EQ(PhysicsLayers::NameToLayer("Lava"), -1);
    // Unnamed slots answer with an empty name, yet looking up an empty name must give -1, not the
    // first unnamed slot. Slot 31 is unnamed and -1 is no slot at all; both give an empty name.
    EXPECT_EQ(PhysicsLayers::NameToLayer(""), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(31), "");
    EXPECT_EQ(PhysicsLayers::LayerToName(-1), "");
}

struct Pair {
    const char* a;
    const char* b;
    bool collide;
};

TEST_F(PhysicsLayersTest, MatrixKeepsCorpsesAndGhostsOutOfTheFight) {
    const Pair pairs[] = {
        {"Player", "Enemy", true},
        {"Player", "Ground", true},
        {"Enemy", "Ground", true},
        {"Flesh", "Ground", true},
        {"Flesh", "Player", false},
        {"Flesh", "Enemy", false},
        {"Flesh", "Default", false},
        {"Flesh", "PlayerAttack", false},
        {"EnemyGhost", "Enemy", false},
        {"EnemyGhost", "Player", true},
        {"EnemyGhost", "PlayerAttack", true},
        {"ControlledEnemy", "Enemy", true},
        {"ControlledEnemy", "Player", false},
        {"PlayerAttack", "Player", false},
        {"PlayerAttack", "Enemy", true},
        {"Enemy", "Enemy", false},
        {"Default", "Default", true},
        {"UI", "Default", false},
        {"UI", "UI", false},
    };
    // Each pair is asked in both orders, because the table lists it once and the answer must not
    // depend on which layer comes first.
    for (const Pair& p : pairs) {
        int a = PhysicsLayers::NameToLayer(p.a), b = PhysicsLayers::NameToLayer(p.b);
        EXPECT_EQ(PhysicsLayers::Collide(a, b), p.collide) << p.a << " / " << p.b;
        EXPECT_EQ(PhysicsLayers::Collide(b, a), p.collide) << p.b << " / " << p.a;
    }
    // Numbers outside the table collide with nothing. -1 is what NameToLayer gives for an unknown
    // name, so a misspelt layer ends up here too.
    EXPECT_FALSE(PhysicsLayers::Collide(-1, 0));
    EXPECT_FALSE(PhysicsLayers::Collide(0, 40));
}

TEST_F(PhysicsLayersTest, SettingsFileMatchesTheBuiltInTable) {
    // The masks and the count must be copied before UseBuiltIn, which overwrites the table they
    // are read from. Unnamed slots are compared as well.
    std::vector<uint32_t> fromFile;
    for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i) fromFile.push_back(PhysicsLayers::CollisionMask(i));
    int count = PhysicsLayers::LayerCount();
    PhysicsLayers::UseBuiltIn();
    EXPECT_EQ(PhysicsLayers::LayerCount(), count);
    for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i)
        EXPECT_EQ(PhysicsLayers::CollisionMask(i), fromFile[static_cast<size_t>(i)]) << "layer " << i;
}

TEST_F(PhysicsLayersTest, MaskCombinesNamedLayers) {
    int ground = PhysicsLayers::NameToLayer("Ground"), player = PhysicsLayers::NameToLayer("Player");
    EXPECT_EQ(PhysicsLayers::GetMask({"Ground"}), 1 << ground);
    // An unknown name adds no bit and does not spoil the rest of the mask.
    EXPECT_EQ(PhysicsLayers::GetMask({"Ground", "Player", "Nowhere"}), (1 << ground) | (1 << player));
    EXPECT_EQ(PhysicsLayers::GetMask(std::vector<std::string>{}), 0);
}

TEST_F(PhysicsLayersTest, LoadedTableReplacesLayersAndIsSymmetric) {
    // A layer's number is its place in the list, and the unnamed entry still takes one, so Water
    // is 2. The collision is written only under Water but must hold from Default's side too;
    // Default against itself is not listed, so it is off.
    EXPECT_EQ(PhysicsLayers::LoadText(R"({"layers": ["Default", "", "Water"],
                                          "collisions": {"Water": ["Default"]}})",
                                      "test.json"),
              "");
    EXPECT_EQ(PhysicsLayers::NameToLayer("Water"), 2);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Player"), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(1), "");
    EXPECT_TRUE(PhysicsLayers::Collide(0, 2));
    EXPECT_TRUE(PhysicsLayers::Collide(2, 0));
    EXPECT_FALSE(PhysicsLayers::Collide(0, 0));
}

struct BadFile {
    const char* text;
    const char* message;
};

TEST_F(PhysicsLayersTest, BadSettingsAreRejectedWithAMessageAndKeepTheTable) {
    const BadFile cases[] = {
        {"{", "test.json: not valid JSON"},
        {"[]", "test.json: expected an object"},
        {R"({"collisions": {}})", "test.json: \"layers\" must be a list"},
        {R"({"layers": ["A", 3]})", "test.json: layers[1] must be a string"},
        {R"({"layers": ["A", "A"]})", "test.json: layers[1]: layer \"A\" is listed twice"},
        {R"({"layers": ["A"], "collisions": {"B": []}})", "test.json: collisions.B: no layer named \"B\""},
        {R"({"layers": ["A"], "collisions": {"A": ["C"]}})",
         "test.json: collisions.A[0]: no layer named \"C\""},
        {R"({"layers": ["A"], "collisions": {"A": "A"}})", "test.json: collisions.A must be a list"},
        {R"({"layers": ["A"], "colisions": {}})", "test.json: unknown entry \"colisions\""},
    };
    // The rejected texts that name layers use only "A", so a load that changed the table before
    // failing would lose Flesh or move it.
    int flesh = PhysicsLayers::NameToLayer("Flesh");
    for (const BadFile& c : cases) {
        std::string error = PhysicsLayers::LoadText(c.text, "test.json");
        // rfind from position 0 matches only at the start, so an error may carry more detail after
        // the expected words.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(PhysicsLayers::NameToLayer("Flesh"), flesh);
    }
    // Builds the names L0 to L32, which is 33 layers, one more than fits. The comma goes before
    // every name but the first.
    std::string tooMany = R"({"layers": [)";
    for (int i = 0; i < 33; ++i) tooMany += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    tooMany += "]}";
    EXPECT_NE(PhysicsLayers::LoadText(tooMany, "test.json").find("at most 32"), std::string::npos);
    EXPECT_EQ(PhysicsLayers::LoadFile("/nonexistent/physics.json"),
              "/nonexistent/physics.json: cannot be read");
}

}  // namespace
