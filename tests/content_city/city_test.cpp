// The city holds what the game looks for: tags, the sea, spawn and vehicle
// places with floor under them, the controller, and ground a character walks on.
#include <algorithm>
#include <string>
#include <vector>

#include "content/city/cidade.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/character/vida_jogador.h"
#include "game/character/camadas.h"
#include "tests/content_city/city_fixture.h"

namespace content {
namespace {

using engine::Vec3;

class CityTags : public CityScene, public ::testing::WithParamInterface<const char*> {};

TEST_P(CityTags, IsCarriedByAnActiveEntity) { EXPECT_NE(world().findWithTag(GetParam()), nullptr) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Table, CityTags,
                         ::testing::Values("Player", "posCarro", "posMoto", "posAviao", "posHelicoptero", "Mar", "Item",
                                           "PlacaCompraCarro", "PlacaCompraImovel", "GameController", "CameraPlayer", "Dirt", "Teleport", "FirstWaypoint", "Brake"));

TEST_F(CityScene, SeatMarkersAndTheControllerAreOneEach) {
  for (const char* tag : {"posCarro", "posMoto", "posAviao", "posHelicoptero", "FirstWaypoint"})
    EXPECT_EQ(world().findAllWithTag(tag).size(), 1u) << tag;
  engine::Entity* controller = world().find("GameControllerGamePlay");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->tag, "GameController");
  // The scene's overview camera is there for the match controller, which switches it off.
  engine::Entity* overview = anyNamed("Main Camera");
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->tag, "MainCamera");
  EXPECT_FALSE(overview->activeInHierarchy());
  for (const char* name : {"pontoPartida", "pontoDestino"}) EXPECT_NE(world().find(name), nullptr) << name;
}

TEST_F(CityScene, TheSeaIsATriggerVolumeUnderTheWater) {
  engine::Entity* sea = world().findWithTag("Mar");
  ASSERT_NE(sea, nullptr);
  auto* box = sea->get<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  engine::PhysicsQuery withTriggers;
  withTriggers.triggers = engine::QueryTriggers::Collide;
  for (Vec3 at : {Vec3{0, -5, -400}, Vec3{-400, -5, 0}, Vec3{600, -5, 300}}) {
    const auto found = city->physics.overlapSphere(at, 0.5f, withTriggers);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->entity().tag, "Mar");
  }
  // Nothing of the sea on land.
  EXPECT_TRUE(city->physics.overlapSphere({0, 1, 0}, 0.5f, withTriggers).empty());
}

struct Places {
  const std::string* group;
  size_t atLeast;
  float clearance;  // radius of the room needed above the point
};

bool movesOnItsOwn(const engine::Entity& e) {
  for (const engine::Entity* p = &e; p; p = p->parent())
    if (p->get<engine::Rigidbody>() || p->get<engine::CharacterController>()) return true;
  return false;
}

class CityPlaces : public CityScene, public ::testing::WithParamInterface<Places> {};

TEST_P(CityPlaces, HaveFloorUnderThemAndRoomAboveThem) {
  const Places& p = GetParam();
  engine::Entity* g = world().find(*p.group);
  ASSERT_NE(g, nullptr) << *p.group;
  EXPECT_GE(g->children().size(), p.atLeast) << *p.group;
  const engine::LayerTable& layers = city->physics.world().layers();
  for (engine::Entity* point : g->children()) {
    const Vec3 at = point->transform().position();
    const auto hit = city->physics.raycast(at + Vec3{0, 0.5f, 0}, Vec3::down(), 3);
    ASSERT_TRUE(hit) << point->path();
    ASSERT_TRUE(hit->entity) << point->path();
    EXPECT_EQ(layers.name(hit->entity->layer), "Floor") << point->path() << " stands on " << hit->entity->path();
    EXPECT_LT(at.y - hit->point.y, 0.6f) << point->path();
    // Only the city's own building blocks count: the characters and vehicles the match put in move.
    for (const engine::Component* c : city->physics.overlapSphere(at + Vec3{0, p.clearance + 0.3f, 0}, p.clearance))
      EXPECT_TRUE(movesOnItsOwn(c->entity())) << point->path() << " is inside " << c->entity().path();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CityPlaces,
                         ::testing::Values(Places{&cidade::kSpawnPlayer, 10, 0.5f}, Places{&cidade::kSpawnImovel, 3, 0.5f},
                                           Places{&cidade::kSpawnCarros, 10, 1.5f},
                                           Places{&cidade::kSpawnCarrosEspeciais, 3, 1.5f},
                                           Places{&cidade::kSpawnMotos, 3, 1.0f}, Places{&cidade::kSpawnAviao, 3, 3.0f},
                                           Places{&cidade::kSpawnHelicoptero, 3, 3.0f}));

TEST_F(CityScene, TheHomesAreInTheirOrder) {
  engine::Entity* homes = world().find(cidade::kSpawnImovel);
  ASSERT_NE(homes, nullptr);
  std::vector<std::string> names;
  for (engine::Entity* e : homes->children()) names.push_back(e->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Casa", "CasaLuxo", "Apartamento"}));
}

TEST_F(CityScene, TheBotsRoadLoopRunsOnTheRoad) {
  engine::Entity* loop = world().find("Waypoints");
  ASSERT_NE(loop, nullptr);
  ASSERT_GE(loop->children().size(), 8u);
  EXPECT_EQ(loop->children().front()->tag, "FirstWaypoint");
  for (engine::Entity* p : loop->children()) {
    const auto hit = city->physics.raycast(p->transform().position() + Vec3{0, 0.5f, 0}, Vec3::down(), 2);
    ASSERT_TRUE(hit && hit->entity) << p->path();
    EXPECT_EQ(hit->entity->name, "Chao") << p->path();  // the road, not a sidewalk or a building
  }
}

// A character who walks off the end of a pier falls into the sea and drowns there.
TEST_F(CityScene, ACharacterWalkingOffAPierEntersTheSea) {
  engine::Entity* c = city->engine.instantiate("Personagem1", {-180, 0.05f, -227}, engine::Quat::identity());
  ASSERT_NE(c, nullptr);
  auto* health = c->get<game::PlayerHealth>();
  ASSERT_NE(health, nullptr);
  // Its camera looks north by default; walk south: pull the stick back.
  city->engine.input.setAxis("Vertical", -1);
  city->frames(180);
  city->engine.input.setAxis("Vertical", 0);
  EXPECT_LT(c->transform().position().y, -2.0f);
  EXPECT_TRUE(health->isDead);
  world().destroy(*c);
  city->frames(1);
}

}  // namespace
}  // namespace content
