/*
 * Releases waves of enemies from the spawn point's own position. Update runs the clock and picks
 * the wave: it works through the six counts in order, calls the matching wave method and puts the
 * clock back by one pace. All but the first of those methods hold a table of templates and chances
 * and hand it to SpawnRolled, which rolls the entries one by one and creates the winners through
 * SpawnOne. The clock and the counts are fields of the instance, so two spawn points run
 * independently, except that one marked object in the scene holds them both.
 */
#include "spawning/Spawner.h"

#include "platform/scene/Engine.h"
#include "platform/services/Random.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
// Set while a dark knight is about: the waves wait for it.
const platform::KnownName kDarkKnightMark("DarkKnightMark");
}  // namespace

using platform::TemplateRef;

// Only the two concrete spawners are registered below; both reach these shared fields through
// their own Describe, so a field added here appears on both.
void WaveSpawner::Describe(platform::TypeBuilder& t) {
    t.Field("Timer", &WaveSpawner::Timer)
        .Field("StarterKnight", &WaveSpawner::StarterKnight)
        .Field("SimpleKnight", &WaveSpawner::SimpleKnight)
        .Field("AttackKnight", &WaveSpawner::AttackKnight)
        .Field("TankKnight", &WaveSpawner::TankKnight)
        .Field("RegenKnight", &WaveSpawner::RegenKnight)
        .Field("FastKnight", &WaveSpawner::FastKnight)
        .Field("MinerKnight", &WaveSpawner::MinerKnight)
        .Field("RangerKnight", &WaveSpawner::RangerKnight)
        .Field("DarkKnight", &WaveSpawner::DarkKnight)
        .Field("BloodyKnight", &WaveSpawner::BloodyKnight)
        .Field("BatSimple", &WaveSpawner::BatSimple)
        .Field("BatAttacker", &WaveSpawner::BatAttacker)
        .Field("BatTank", &WaveSpawner::BatTank)
        .Field("GiantBat", &WaveSpawner::GiantBat)
        .Field("SpawnEvery", &WaveSpawner::SpawnEvery)
        .Field("Spawn1Times", &WaveSpawner::Spawn1Times)
        .Field("Spawn2Times", &WaveSpawner::Spawn2Times)
        .Field("Spawn3Times", &WaveSpawner::Spawn3Times)
        .Field("Spawn4Times", &WaveSpawner::Spawn4Times)
        .Field("Spawn5Times", &WaveSpawner::Spawn5Times)
        .Field("Spawn6Times", &WaveSpawner::Spawn6Times)
        .Op("SpawnOnlySimple", &WaveSpawner::SpawnOnlySimple)
        .Op("Spawn3Types", &WaveSpawner::Spawn3Types)
        .Op("Spawn5Types", &WaveSpawner::Spawn5Types)
        .Op("Spawn7Types", &WaveSpawner::Spawn7Types)
        .Op("Spawn8Types", &WaveSpawner::Spawn8Types)
        .Op("Spawn9Types", &WaveSpawner::Spawn9Types);
}

void Spawner::Describe(platform::TypeBuilder& t) {
    WaveSpawner::Describe(t);
    t.Field("Painful", &Spawner::Painful).Field("Fatal", &Spawner::Fatal);
}

void Spawner::Start() {
    Painful = keys::Painful.Get(store(), Painful);
    Fatal = keys::Fatal.Get(store(), Fatal);
    // Replaces whatever pace was authored. Fatal is tested first, so with both settings at 1 the
    // pace is 5 seconds, not 7; a value other than 1 counts as off.
    SpawnEvery = Fatal == 1 ? 5 : Painful == 1 ? 7 : 10;
}

void WaveSpawner::Update() {
    // The mark stops the clock from advancing but is not part of the tests below: a clock that
    // already stands at 0 or more still releases its wave.
    if (!scene().FindWithTag(kDarkKnightMark)) Timer += deltaTime();
    // Each kind waits for every earlier kind to run out; the tests read the
    // counts as the earlier steps of this same frame left them, and a released
    // wave pushes the clock below 0, so at most one wave comes per frame.
    const float restart = -static_cast<float>(SpawnEvery);
    // With SpawnEvery 10, Spawn1Times 2, Spawn2Times 1 and Timer 0, starter waves come at about 0
    // and 10 seconds. The second brings Spawn1Times to 0, but Timer is then -10, so the next kind
    // waits until about 20.
    if (Spawn1Times > 0 && Timer >= 0) {
        SpawnOnlySimple();
        Timer = restart;
        --Spawn1Times;
    }
    // Earlier counts must be exactly 0, so a kind authored with 0 waves is skipped without costing
    // any time.
    if (Spawn2Times > 0 && Spawn1Times == 0 && Timer >= 0) {
        Spawn3Types();
        Timer = restart;
        --Spawn2Times;
    }
    if (Spawn3Times > 0 && Spawn1Times == 0 && Spawn2Times == 0 && Timer >= 0) {
        Spawn5Types();
        Timer = restart;
        --Spawn3Times;
    }
    if (Spawn4Times > 0 && Spawn1Times == 0 && Spawn2Times == 0 && Spawn3Times == 0 && Timer >= 0) {
        Spawn7Types();
        Timer = restart;
        --Spawn4Times;
    }
    if (Spawn5Times > 0 && Spawn1Times == 0 && Spawn2Times == 0 && Spawn3Times == 0 && Spawn4Times == 0 &&
        Timer >= 0) {
        Spawn8Types();
        Timer = restart;
        --Spawn5Times;
    }
    if (Spawn6Times > 0 && Spawn1Times == 0 && Spawn2Times == 0 && Spawn3Times == 0 && Spawn4Times == 0 &&
        Spawn5Times == 0 && Timer >= 0) {
        Spawn9Types();
        Timer = restart;
    }
}

void WaveSpawner::SpawnOne(const TemplateRef& templ) {
    Instantiate(templ, transform().position(), platform::Rotation::Identity());
}

template <size_t N>
void WaveSpawner::SpawnRolled(const Roll (&rolls)[N]) {
    // Entries are rolled independently, so a wave may bring nothing, a few enemies or one of every
    // entry, all at the same spot. The chances need not add up to any total. The table holds
    // member pointers, so one static table serves all spawners while the templates come from this
    // instance.
    for (const Roll& r : rolls)
        if (random().Chance(r.chance)) SpawnOne(this->*r.templ);
}

void WaveSpawner::SpawnOnlySimple() {
    SpawnOne(StarterKnight);
}

// The number in the method's name counts the knights in the table; bats come on top. Here that is
// three knights and one bat, four rolls in all.
void WaveSpawner::Spawn3Types() {
    static constexpr Roll kRolls[] = {{&WaveSpawner::SimpleKnight, 33},
                                      {&WaveSpawner::AttackKnight, 33},
                                      {&WaveSpawner::TankKnight, 33},
                                      {&WaveSpawner::BatSimple, 33}};
    SpawnRolled(kRolls);
}

void WaveSpawner::Spawn5Types() {
    static constexpr Roll kRolls[] = {{&WaveSpawner::SimpleKnight, 20}, {&WaveSpawner::AttackKnight, 20},
                                      {&WaveSpawner::TankKnight, 20},   {&WaveSpawner::RegenKnight, 20},
                                      {&WaveSpawner::FastKnight, 20},   {&WaveSpawner::BatSimple, 50},
                                      {&WaveSpawner::BatAttacker, 25},  {&WaveSpawner::BatTank, 25}};
    SpawnRolled(kRolls);
}

// GiantBat first appears here, with by far the smallest chance in the table.
void WaveSpawner::Spawn7Types() {
    static constexpr Roll kRolls[] = {
        {&WaveSpawner::SimpleKnight, 18}, {&WaveSpawner::AttackKnight, 18}, {&WaveSpawner::TankKnight, 18},
        {&WaveSpawner::RegenKnight, 18},  {&WaveSpawner::FastKnight, 18},   {&WaveSpawner::RangerKnight, 10},
        {&WaveSpawner::MinerKnight, 10},  {&WaveSpawner::BatSimple, 40},    {&WaveSpawner::BatAttacker, 40},
        {&WaveSpawner::BatTank, 40},      {&WaveSpawner::GiantBat, 2}};
    SpawnRolled(kRolls);
}

// DarkKnight joins from this kind on. While the scene holds an object with the dark knight mark,
// Update adds no time, so such an enemy can delay the waves after it.
void WaveSpawner::Spawn8Types() {
    static constexpr Roll kRolls[] = {
        {&WaveSpawner::SimpleKnight, 13}, {&WaveSpawner::AttackKnight, 13}, {&WaveSpawner::TankKnight, 13},
        {&WaveSpawner::RegenKnight, 13},  {&WaveSpawner::FastKnight, 13},   {&WaveSpawner::RangerKnight, 13},
        {&WaveSpawner::MinerKnight, 13},  {&WaveSpawner::DarkKnight, 7},    {&WaveSpawner::BatSimple, 66},
        {&WaveSpawner::BatAttacker, 66},  {&WaveSpawner::BatTank, 66},      {&WaveSpawner::GiantBat, 4}};
    SpawnRolled(kRolls);
}

void WaveSpawner::Spawn9Types() {
    static constexpr Roll kRolls[] = {
        {&WaveSpawner::SimpleKnight, 15}, {&WaveSpawner::AttackKnight, 15}, {&WaveSpawner::TankKnight, 15},
        {&WaveSpawner::RegenKnight, 15},  {&WaveSpawner::FastKnight, 25},   {&WaveSpawner::RangerKnight, 25},
        {&WaveSpawner::MinerKnight, 15},  {&WaveSpawner::DarkKnight, 8},    {&WaveSpawner::BloodyKnight, 15},
        {&WaveSpawner::BatSimple, 66},    {&WaveSpawner::BatAttacker, 66},  {&WaveSpawner::BatTank, 66},
        {&WaveSpawner::GiantBat, 6}};
    SpawnRolled(kRolls);
}

ES_REGISTER(Spawner)
ES_REGISTER(StarterSpawner)

}  // namespace es::game
