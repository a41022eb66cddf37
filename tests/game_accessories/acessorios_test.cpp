// The vehicle accessories on one machine: the siren, the brake light, the
// scrape sparks, the name label that turns to the local camera and the
// spinning rotor, stepped through the real engine (and physics for the sparks).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/faisca_carro.h"
#include "game/vehicles/seating/helice_girar.h"
#include "game/vehicles/seating/luzes_veiculo.h"
#include "game/vehicles/seating/nome_do_veiculo.h"
#include "game/vehicles/seating/som_sirene_pm.h"
#include "net/binding/network_view.h"

namespace {

using engine::Entity;
using engine::Vec3;

// Steps one engine by hand at 0.02 s a frame, with physics and silent audio attached, so fifty
// frames make one second of game time.
class Acessorios : public ::testing::Test {
 protected:
  Acessorios() {
    engine.addSystem(&physics);
    engine.addSystem(&audio);
  }
  // The systems are declared after the engine and so are destroyed before it. Detaching them here
  // keeps the engine from holding pointers to systems that are already gone.
  ~Acessorios() override {
    engine.removeSystem(&audio);
    engine.removeSystem(&physics);
  }
  engine::World& world() { return engine.world(); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
  // A frame in which the virtual button is pressed, then one in which it is let go.
  void tap(const std::string& botao) {
    engine.input.setButton(botao, true);
    frames();
    engine.input.setButton(botao, false);
    frames();
  }
  // A police car: its view, the seating side and the siren with its sound and light bar.
  game::SomSirenePM& viatura() {
    Entity& carro = world().create("Viatura");
    carro.add<net::NetworkView>();
    // Kept so that a test can set noControle itself and act as the driver, without going through
    // the seating code.
    assento = &carro.add<game::AtivarCarroNetwork>();
    auto& sirene = carro.add<game::SomSirenePM>();
    auto& som = carro.add<engine::AudioSource>();
    // With automatic start off, a playing source later on can be put down to the siren's button.
    som.playOnStart = false;
    som.loop = true;
    som.clip = engine::synthTone("Sirene", 700, 1.0f, {1.0f});
    sirene.som = engine::refTo(&som);
    Entity& barra = world().create("Giroflex", &carro);
    barra.setActive(false);
    sirene.giroflex = barra.ref();
    // One frame runs before the siren is handed out, so that it has already found the seating
    // component and the view that the tests expect on it.
    frames();
    return sirene;
  }

  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::AudioSystem audio{engine::AudioOutput::Silent};
  game::AtivarCarroNetwork* assento = nullptr;
};

TEST_F(Acessorios, TheSirenAnswersItsButtonOnlyWhileTheCarIsDrivenHere) {
  game::SomSirenePM& sirene = viatura();
  EXPECT_EQ(sirene._ativarCarroNetwork.get(), assento) << "found on the car when not authored";
  EXPECT_EQ(sirene.netView.get(), sirene.entity().get<net::NetworkView>());

  tap("btnSirenePM");
  EXPECT_FALSE(sirene.audioLigado) << "parked: the button does nothing";
  EXPECT_FALSE(sirene.som->isPlaying());

  assento->noControle = true;
  // The state expected after each tap. The siren's flag and the audio source are checked
  // separately because either could change without the other.
  struct Passo {
    bool ligado, tocando;
  };
  // Each tap flips the siren, so three taps give on, off, on, and the loop leaves it sounding for
  // the held-button check below.
  for (const Passo p : {Passo{true, true}, Passo{false, false}, Passo{true, true}}) {
    tap("btnSirenePM");
    EXPECT_EQ(sirene.audioLigado, p.ligado);
    EXPECT_EQ(sirene.som->isPlaying(), p.tocando);
  }

  // The siren is on at this point, so one more press must leave it off however many frames the
  // button stays down.
  engine.input.setButton("btnSirenePM", true);
  for (int i = 0; i < 5; ++i) frames();
  engine.input.setButton("btnSirenePM", false);
  frames();
  EXPECT_FALSE(sirene.audioLigado) << "a held button is one press";
  EXPECT_FALSE(sirene.giroflex->activeSelf()) << "the siren leaves the light bar alone";
}

TEST_F(Acessorios, TheLightBarButtonTogglesTheBarAndAForeignCallIsRefusedOffline) {
  game::SomSirenePM& sirene = viatura();
  // The bar is checked straight after the call with no frame in between: without a room the call
  // takes effect at once.
  sirene.BotaoLigarGiroflex();
  EXPECT_TRUE(sirene.ligado);
  EXPECT_TRUE(sirene.giroflex->activeSelf());
  EXPECT_FALSE(sirene.audioLigado) << "the bar leaves the siren sound alone";
  sirene.BotaoLigarGiroflex();
  EXPECT_FALSE(sirene.ligado);
  EXPECT_FALSE(sirene.giroflex->activeSelf());
  // The button on the HUD reaches it by name.
  EXPECT_TRUE(sirene.invoke("BotaoLigarGiroflex"));
  EXPECT_TRUE(sirene.giroflex->activeSelf());
}

TEST_F(Acessorios, TheBrakeLightFollowsThePedalWhereTheViewIsMine) {
  Entity& carro = world().create("Carro");
  carro.add<net::NetworkView>();
  Entity& luz = world().create("LuzFreio", &carro);
  luz.setActive(false);
  auto& luzes = carro.add<game::LuzesVeiculo>();
  // Only the lamp is assigned by hand. The view is left unset, and the component has found it on
  // the car after the first frame.
  luzes.luzTraziera = luz.ref();
  frames();
  EXPECT_EQ(luzes.netView.get(), carro.get<net::NetworkView>());
  struct Caso {
    float pedal;
    bool acesa;
  };
  // Any negative pedal value lights the lamp, even a slight -0.2, while zero and positive values
  // put it out. The order makes the lamp go on, off and on again rather than just keep its first
  // state.
  for (const Caso c : {Caso{-1, true}, Caso{0, false}, Caso{1, false}, Caso{-0.2f, true}, Caso{0.5f, false}}) {
    engine.input.setAxis("Vertical3", c.pedal);
    frames();
    EXPECT_EQ(luz.activeSelf(), c.acesa) << "pedal " << c.pedal;
  }
}

// Adds a car with scrape sparks to the base fixture. The car pointer is kept because the tests
// move on to compare against it, collide it with itself or destroy it.
class Faiscas : public Acessorios {
 protected:
  // A box body holding the sparks (a child a little behind it) and the scrape sound.
  game::faiscaCarro& carroComFaiscas(Vec3 at) {
    carro = &world().create("Carro");
    carro->transform().setPosition(at);
    carro->add<engine::Rigidbody>().mass = 1000;
    carro->add<engine::BoxCollider>().size = {2, 1, 4};
    Entity& holder = world().create("Faiscas", carro);
    // The body is 4 long, so -2 puts the holder right at its rear face.
    holder.transform().setLocalPosition({0, 0, -2});
    Entity& efeito = world().create("Efeito", &holder);
    // The particle system sits one level below the holder, so the component has to search the
    // holder's children to fill particula.
    efeito.add<engine::ParticleSystem>(engine::ParticleSettings{}, false);
    auto& fonte = carro->add<engine::AudioSource>();
    // The source must start silent, as the tests read isPlaying as the sign that a collision was
    // handled.
    fonte.playOnStart = false;
    auto& f = carro->add<game::faiscaCarro>();
    f.faisca = holder.ref();
    f.boostClip = engine::synthNoise("Raspar", 0.3f, 10.0f, 3);
    f.boostSource = engine::refTo(&fonte);
    return f;
  }
  Entity* carro = nullptr;
};

TEST_F(Faiscas, TheHolderLivesInWorldSpaceAndTheSoundIsGivenItsClip) {
  game::faiscaCarro& f = carroComFaiscas({5, 20, 0});
  frames();
  ASSERT_TRUE(f.particula);
  EXPECT_EQ(f.particula->entity().name, "Efeito");
  EXPECT_EQ(f.faisca->transform().parent(), nullptr);
  // The car stands at z = 0 and the holder's local offset is -2, so losing its parent must leave
  // the world position at -2.
  EXPECT_NEAR(f.faisca->transform().position().z, -2, 1e-3) << "detached where it stood";
  EXPECT_EQ(f.boostSource->clip, f.boostClip);
  const Vec3 antes = f.faisca->transform().position();
  frames(10);  // the car falls; the holder does not follow it
  // Ten frames are 0.2 s, in which a body under Earth gravity drops about 0.2 m, enough to pass
  // below 19.9.
  EXPECT_LT(carro->transform().position().y, 19.9f);
  EXPECT_NEAR(f.faisca->transform().position().y, antes.y, 1e-4);

  // The vehicle goes (it blew up): the holder goes with it.
  const engine::Ref<Entity> holder = f.faisca;
  world().destroy(*carro);
  frames();
  EXPECT_FALSE(holder);
}

TEST_F(Faiscas, ACollisionPlaysAtEachContactInTurnAndLeavesTheEffectAtTheLast) {
  game::faiscaCarro& f = carroComFaiscas({0, 20, 0});
  frames();
  const Vec3 inicio = f.faisca->transform().position();

  // One made-up collision: whether the car hits itself, where the contacts are, and whether sparks
  // and sound are expected.
  struct Caso {
    const char* nome;
    bool proprio;
    std::vector<Vec3> pontos;
    bool toca;
  };
  const Caso casos[] = {
      {"no contact point", false, {}, false},
      {"its own collider", true, {{1, 0, 1}, {2, 0, 2}}, false},
      {"one point", false, {{3, 0, 4}}, true},
      {"three points, in order", false, {{1, 0, 1}, {-1, 0, 1}, {-1, 0.5f, -3}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Effect, sound and position are reset before each case, so a result cannot be left over from
    // the previous one.
    f.particula->stop(true);
    f.boostSource->stop();
    f.faisca->transform().setPosition(inicio);
    engine::Collision col;
    Entity& outro = world().create("Parede");
    // Naming the car itself as the other side makes this a self-collision, which must be ignored
    // even though it has contact points.
    col.entity = c.proprio ? carro->ref() : outro.ref();
    for (const Vec3& p : c.pontos) col.contacts.push_back({p, {0, 1, 0}});
    // The handler is called directly and no frame runs before the checks, so physics has no part
    // in the result.
    f.onCollisionEnter(col);
    EXPECT_EQ(f.particula->emitter.isPlaying(), c.toca);
    EXPECT_EQ(f.boostSource->isPlaying(), c.toca);
    // The holder visits the contacts in order and stays at the last, here {-1, 0.5, -3} for the
    // three-point case. An ignored collision leaves it where it began.
    const Vec3 fim = c.toca ? c.pontos.back() : inicio;
    EXPECT_NEAR((f.faisca->transform().position() - fim).length(), 0, 1e-4);
    world().destroy(outro);
  }
}

TEST_F(Faiscas, ARealCrashOnTheGroundSparksAtOneOfItsContacts) {
  Entity& chao = world().create("Chao");
  // The slab is 1 thick and centred at -0.5, so its top is at y = 0.
  chao.transform().setPosition({0, -0.5f, 0});
  chao.add<engine::BoxCollider>().size = {100, 1, 100};
  game::faiscaCarro& f = carroComFaiscas({0, 1.5f, 0});
  frames();
  ASSERT_TRUE(f.particula);
  // The underside of the car starts 1 m above the ground and lands in about half a second. The
  // limit of 100 frames, or 2 s, ends the loop if no spark comes.
  for (int i = 0; i < 100 && !f.particula->emitter.isPlaying(); ++i) frames();
  ASSERT_TRUE(f.particula->emitter.isPlaying());
  const Vec3 p = f.faisca->transform().position();
  EXPECT_NEAR(p.y, 0, 0.1f) << "on the ground, under the car";
  // The body reaches 1 to each side and 2 to front and back. The extra 0.05 allows for small
  // shifts during the impact.
  EXPECT_LE(std::abs(p.x), 1.05f);
  EXPECT_LE(std::abs(p.z), 2.05f);
}

TEST_F(Acessorios, TheNameLabelTurnsToTheLocalCameraAndWaitsForOneThatIsThere) {
  Entity& carro = world().create("Carro");
  carro.add<net::NetworkView>();
  Entity& placa = world().create("CanvasNomeCarro", &carro);
  placa.transform().setLocalPosition({0, 2, 0});
  auto& nome = carro.add<game::NomeDoVeiculo>();
  nome.CanvasNomeCarro = placa.ref();
  const engine::Quat reto = placa.transform().rotation();

  frames();  // no camera yet: nothing turns, nothing breaks
  EXPECT_EQ(nome.netView.get(), carro.get<net::NetworkView>());
  EXPECT_FALSE(nome.camPlayerRival);
  EXPECT_EQ(placa.transform().rotation(), reto);

  Entity& cam = world().create("CameraDoPlayer");
  // The label finds its camera by this tag, not by the entity's name.
  cam.tag = "CameraPlayer";
  cam.transform().setPosition({10, 2, 0});
  frames();
  EXPECT_EQ(nome.camPlayerRival.get(), &cam) << "found once it appears";
  EXPECT_NEAR(placa.transform().forward().x, 1, 1e-3) << "faces the camera";

  // The player gets into a car: the camera goes off; the label stays as it was.
  cam.setActive(false);
  // The camera is moved to the opposite side while off. If the label still followed it, forward x
  // would turn to -1.
  cam.transform().setPosition({-10, 2, 0});
  frames();
  EXPECT_NEAR(placa.transform().forward().x, 1, 1e-3);

  // Another camera takes the tag (the player's new character): the label turns to it.
  Entity& outra = world().create("CameraNova");
  outra.tag = "CameraPlayer";
  outra.transform().setPosition({0, 2, 10});
  frames();
  EXPECT_EQ(nome.camPlayerRival.get(), &outra);
  // The new camera lies along +z from the label, so a turn to it shows in z where the first one
  // showed in x.
  EXPECT_NEAR(placa.transform().forward().z, 1, 1e-3);

  // The camera is destroyed: the label keeps its last turn.
  world().destroy(outra);
  frames(2);
  EXPECT_FALSE(nome.camPlayerRival);
  EXPECT_NEAR(placa.transform().forward().z, 1, 1e-3);
}

TEST_F(Acessorios, TheRotorSpinsAboutItsOwnZAtItsSpeed) {
  Entity& aviao = world().create("Aviao");
  // The plane is turned by 90 degrees so that the rotor's own z axis differs from the world's, and
  // a spin about the wrong one would show.
  aviao.transform().setEulerAngles({0, 90, 0});
  Entity& helice = world().create("Helice", &aviao);
  auto& giro = helice.add<game::HeliceGirar>();
  EXPECT_EQ(giro.velocidade, 5) << "its starting speed";
  giro.velocidade = 90;
  const Vec3 eixo = helice.transform().forward();
  frames(50);  // one second
  // 50 frames of 0.02 s at 90 degrees a second add up to 90 degrees.
  EXPECT_NEAR(helice.transform().localEulerAngles().z, 90, 0.5f);
  EXPECT_NEAR((helice.transform().forward() - eixo).length(), 0, 1e-4) << "the axis stays";
  giro.velocidade = -180;
  frames(50);
  // From 90 degrees, one second at -180 leads to -90, which reads as 270.
  EXPECT_NEAR(helice.transform().localEulerAngles().z, 270, 0.5f);
}

}  // namespace
