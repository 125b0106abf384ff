#include "enemies/MobStatUpgrader.h"

namespace es::game {

void MobStatUpgrader::Describe(platform::TypeBuilder& t) {
    t.Field("Coefficient", &MobStatUpgrader::Coefficient);
    t.Field("Block", &MobStatUpgrader::Block);
}

ES_REGISTER(MobStatUpgrader)

}  // namespace es::game
