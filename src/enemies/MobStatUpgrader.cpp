#include "enemies/MobStatUpgrader.h"

#include "platform/scene/Engine.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
// Set while a dark knight is about: the waves wait for it.
const platform::KnownName kDarkKnightMark("DarkKnightMark");
}  // namespace

void MobStatUpgrader::Describe(platform::TypeBuilder& t) {
    t.Field("RealTimer", &MobStatUpgrader::RealTimer)
        .Field("Coefficient", &MobStatUpgrader::Coefficient)
        .Field("NewScore", &MobStatUpgrader::NewScore)
        .Field("NewScoreT", &MobStatUpgrader::NewScoreT)
        .Field("NewScoreT2", &MobStatUpgrader::NewScoreT2)
        .Field("NewScoreT3", &MobStatUpgrader::NewScoreT3)
        .Field("OldScore", &MobStatUpgrader::OldScore)
        .Field("Block", &MobStatUpgrader::Block)
        .Field("lvl", &MobStatUpgrader::lvl)
        .Field("Painful", &MobStatUpgrader::Painful)
        .Field("Fatal", &MobStatUpgrader::Fatal);
}

void MobStatUpgrader::Start() {
    OldScore = keys::Score.Get(store(), OldScore);
    Painful = keys::Painful.Get(store(), Painful);
    Fatal = keys::Fatal.Get(store(), Fatal);
    engine().SetTimeScale(1.0f);
}

void MobStatUpgrader::Update() {
    if (Block || scene().FindWithTag(kDarkKnightMark)) return;
    lvl = keys::lvl.Get(store(), 0);
    RealTimer += deltaTime();
    const float t = RealTimer;
    const float level = static_cast<float>(lvl);
    // Single precision, in this order: the factor rises by lvl/200 per second on
    // "Fatal", a third of that on "Painful" and a sixth otherwise.
    if (Fatal == 1)
        Coefficient = ((t / 200.0f) * level) + 1.0f;
    else if (Painful == 1)
        Coefficient = ((t / 200.0f) * level) / 3.0f + 1.0f;
    else
        Coefficient = ((t / 200.0f) * level) / 6.0f + 1.0f;
    NewScore = Coefficient * 10.0f - 10.0f;
    scoreShown_.Show({&NewScoreT, &NewScoreT2, &NewScoreT3}, NewScore);
    // The best is compared with the value read at the start, so once this run
    // passes it the store is rewritten every frame.
    if (NewScore > OldScore) keys::Score.Set(store(), NewScore);
}

ES_REGISTER(MobStatUpgrader)

}  // namespace es::game
