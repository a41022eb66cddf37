// The character templates: what each carries, its name tag, and the stand-by
// character walking, running and jumping through the city with its animation.
#include <set>
#include <string>
#include <tuple>

#include "content/characters/aparencia.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/character/animator.h"
#include "game/character/cam.h"
#include "game/character/camadas.h"
#include "game/character/name_multiplayer.h"
#include "game/character/player_movement.h"
#include "game/character/vida_jogador.h"
#include "game/match/game_controller_gameplay.h"
#include "game/vehicles/seating/som_sirene_pm.h"
#include "game/state/variaveis_globais.h"
#include "net/binding/network_view.h"
#include "tests/content_city/city_fixture.h"

namespace content {
namespace {

using engine::Vec3;

// Creates the templates one after another and checks the parts that other code looks up: tag,
// layer, network view, controller, animator, camera and name tag. The nickname holds an accent and
// something that looks like markup, to show that it is passed on unchanged.
TEST_F(CityScene, EveryCharacterTemplateIsACompleteCharacter) {
  game::VariaveisGlobais::nomePlayer = "Zé <b>";
  game::VariaveisGlobais::totalPlayerLevel = 7;
  for (int i = 0; i < kPersonagens; ++i) {
    const std::string name = nomeTemplatePersonagem(i);
    // Spaced 20 apart along x (0, 20, 40 and so on), and each is destroyed at the end of its
    // round.
    engine::Entity* c = city->engine.instantiate(name, {20.0f * i, 0.2f, -100}, engine::Quat::identity());
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->tag, "Player");
    EXPECT_EQ(c->layer, game::camadas::kShootable);
    EXPECT_NE(c->get<net::NetworkView>(), nullptr) << name;
    EXPECT_NE(c->get<engine::CharacterController>(), nullptr) << name;
    auto* walk = c->get<game::PlayerMovement>();
    ASSERT_NE(walk, nullptr) << name;
    EXPECT_FLOAT_EQ(walk->velocidade, 7);
    auto* anim = c->get<game::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentState(), "Idle");
    // Limbs are looked up by path, so renaming a part or moving it out of Modelo fails here.
    for (const char* part : {"Corpo", "Cabeca", "BracoE", "BracoD", "PernaE", "PernaD"})
      EXPECT_NE(world().findPath(c->path() + "/Modelo/" + part), nullptr) << name << " " << part;
    engine::Entity* camera = walk->cam.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->tag, "CameraPlayer");
    EXPECT_NE(camera->get<engine::Camera>(), nullptr);
    ASSERT_NE(camera->get<game::Cam>(), nullptr);
    // The link has to run both ways: the movement knows its camera, and the camera follows this
    // very character rather than another one in the scene.
    EXPECT_TRUE(camera->get<game::Cam>()->player.is(c));

    // The name tag carries the nickname as typed, hidden over one's own head; the HUD shows name and level.
    auto* tag = c->get<game::NameMultiplayer>();
    ASSERT_NE(tag, nullptr);
    engine::Text* floating = tag->playerNameText.get();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->text, "Zé <b>");
    // With rich text on, the "<b>" could be taken as a tag and vanish from the name. The text is
    // filled in even though the component is disabled for one's own character.
    EXPECT_FALSE(floating->richText);
    EXPECT_FALSE(floating->enabled());
    EXPECT_EQ(tag->nomePlayerHud->text, "Zé <b>");
    EXPECT_EQ(tag->txtLevel->text, "7");
    world().destroy(*c);
  }
  city->frames(1);
  // A name without a template gives null, so callers can test the result.
  EXPECT_EQ(city->engine.instantiate("Personagem9", {}, engine::Quat::identity()), nullptr);
}

TEST_F(CityScene, TheCharactersLookApart) {
  // The set drops duplicates, so its size reaches kPersonagens only if no two characters share
  // both body style and shirt colour. Sharing just one of them is allowed.
  std::set<std::tuple<int, float, float, float>> looks;
  for (int i = 0; i < kPersonagens; ++i) {
    const Aparencia& a = aparencia(i);
    looks.insert({static_cast<int>(a.estilo), a.camisa.r, a.camisa.g, a.camisa.b});
  }
  EXPECT_EQ(looks.size(), static_cast<size_t>(kPersonagens));
}

TEST_F(CityScene, TheNameTagFacesTheLocalCamera) {
  engine::Entity* c = city->engine.instantiate("Personagem2", {30, 0.2f, -100}, engine::Quat::identity());
  ASSERT_NE(c, nullptr);
  // The tag is turned while frames run, so its direction means nothing before this.
  city->frames(2);
  engine::Entity* tag = c->get<game::NameMultiplayer>()->CanvasHD.get();
  engine::Entity* camera = world().findWithTag("CameraPlayer");
  ASSERT_TRUE(tag && camera);
  const Vec3 toCamera = (camera->transform().position() - tag->transform().position()).normalized();
  // A dot product of 0.999 between unit vectors allows about 2.6 degrees of error.
  EXPECT_GT(engine::dot(tag->transform().forward(), toCamera), 0.999f);
  world().destroy(*c);
  city->frames(1);
}

// Looks at the result of the match's own start-up in the fixture, without creating anything: the
// player's character, the stand-by one and the parked cars.
TEST_F(CityScene, TheMatchPutsThePlayersCharacterInAndParksTheCars) {
  engine::Entity* player = localPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag, "Player");
  EXPECT_NE(player->get<game::PlayerHealth>(), nullptr);
  ASSERT_NE(anyNamed("PlayerTeste"), nullptr);
  EXPECT_FALSE(anyNamed("PlayerTeste")->activeInHierarchy());  // the stand-by character stepped aside
  // It starts on one of the spawn points (a new player owns no home).
  float nearest = 1e9f;
  // Measures from the start position the fixture recorded, not from where the character is now,
  // and keeps the smallest distance. Being within 1 of any one point is enough, so the choice of
  // point stays free.
  for (engine::Entity* p : world().find("SpawnPlayer")->children())
    nearest = std::min(nearest, engine::distance(p->transform().position(), city->localPlayerStart));
  EXPECT_LT(nearest, 1.0f);
  // Cars stand on the parking places, on their wheels.
  int parked = 0;
  // Goes through the places of both groups and counts a car whose position is within 2 units of
  // one. Three matches are enough, so not all places need to be filled.
  for (const std::string group : {"SpawnCarros", "SpawnCarrosEspeciais"})
    for (engine::Entity* p : world().find(group)->children())
      for (engine::Entity* car : world().findAllWithTag("Carro"))
        if (engine::distance(car->transform().position(), p->transform().position()) < 2.0f) ++parked;
  EXPECT_GE(parked, 3);
  // In several colours, and the police at the special places.
  std::set<std::string> models;
  int police = 0;
  for (engine::Entity* car : world().findAllWithTag("Carro")) {
    models.insert(car->name);
    // The comparison adds 1 for a car that carries the siren component and 0 otherwise; that
    // component is what marks a police car here.
    police += car->get<game::SomSirenePM>() != nullptr;
  }
  EXPECT_GE(models.size(), 4u);
  EXPECT_GE(police, 1);
}

TEST_F(CityScene, ThePlayersCharacterWalksRunsAndJumpsWithItsAnimation) {
  engine::Entity* player = localPlayer();
  ASSERT_NE(player, nullptr);
  // From the first spawn point, on the sidewalk with room ahead.
  const engine::Entity* spawn = world().find("Spawn0");
  ASSERT_NE(spawn, nullptr);
  // The match may have chosen another spawn point, so the character is moved to a known one; the
  // two frames let it settle before the start position is taken.
  player->transform().setPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
  city->frames(2);
  auto* anim = player->get<game::Animator>();
  engine::Entity* leg = world().findPath(player->path() + "/Modelo/PernaE");
  ASSERT_TRUE(anim && leg);
  engine::Input& in = city->engine.input;
  const Vec3 start = player->transform().position();

  // The animation follows the strength of the stick: 0.4 has to give Walk and, further down, 1 has
  // to give Run. The threshold may move between them without breaking this test.
  in.setAxis("Vertical", 0.4f);
  city->frames(30);
  EXPECT_EQ(anim->currentState(), "Walk");
  // Keeps the largest angle over 30 frames, because a swinging leg passes through its rest pose
  // and a single sample could catch it near 0.
  float swing = 0;
  for (int i = 0; i < 30; ++i) {
    city->frames(1);
    swing = std::max(swing, engine::angle(leg->transform().localRotation(), engine::Quat::identity()));
  }
  EXPECT_GT(swing, 20.0f);  // the legs swing

  in.setAxis("Vertical", 1);
  city->frames(10);
  EXPECT_EQ(anim->currentState(), "Run");
  in.setButton("Jump", true);
  city->frames(3);
  in.setButton("Jump", false);
  // No frame runs between letting go of the button and this check, so it still sees the state from
  // the third frame of the jump.
  EXPECT_EQ(anim->currentState(), "Jump");
  in.setAxis("Vertical", 0);
  // Long enough for the character to land and come to rest; the height check below relies on it.
  city->frames(120);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_GT(engine::distance(player->transform().position(), start), 4.0f);
  EXPECT_NEAR(player->transform().position().y, 0.15f, 0.05f);  // back on the sidewalk
}

TEST_F(CityScene, ThePlayersCamerasLiveInTheWorldAndTheMatchRendersThroughThem) {
  engine::Entity* player = localPlayer();
  ASSERT_NE(player, nullptr);
  auto* health = player->get<game::PlayerHealth>();
  ASSERT_TRUE(health && health->cameraDoPlayer && health->cameraMiniMapa);
  engine::Entity& camera = *health->cameraDoPlayer.get();
  engine::Entity& map = *health->cameraMiniMapa.get();
  // No parent means the cameras stand at the top level of the world, so they do not inherit the
  // character's turns or jumps and have to follow it by their own code.
  EXPECT_EQ(camera.transform().parent(), nullptr);
  EXPECT_EQ(map.transform().parent(), nullptr);
  EXPECT_LT(engine::angle(map.transform().rotation(), engine::Quat::euler(90, 0, 0)), 0.01f) << "straight down";
  // The match's quality (High by default) sets the view distance; dynamic resolution renders through it.
  EXPECT_FLOAT_EQ(camera.get<engine::Camera>()->farClip, 700.0f);
  auto* match = world().find("GameControllerGamePlay")->get<game::GameControllerGamePlay>();
  ASSERT_TRUE(match->resolucaoDinamica);
  EXPECT_TRUE(match->resolucaoDinamica->enabled());
  // Compares the component itself, so another camera with the same settings would not pass.
  EXPECT_EQ(city->resolutionCameraAtStart, camera.get<engine::Camera>());
  // A jump does not lift the map: it follows across, at its own height.
  const float height = map.transform().position().y;
  city->engine.input.setButton("Jump", true);
  city->frames(2);
  city->engine.input.setButton("Jump", false);
  city->frames(20);
  EXPECT_GT(player->transform().position().y, city->localPlayerStart.y + 0.3f) << "in the air";
  EXPECT_FLOAT_EQ(map.transform().position().y, height);
  EXPECT_NEAR(map.transform().position().x, player->transform().position().x, 0.01f);
  city->frames(60);
}

}  // namespace
}  // namespace content
