// The start-up screens: splash, terms, news and update notes, and the cloud screens.
#include <cmath>

#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/frontend/telas_iniciais.h"

namespace content {

using namespace engine;

// Builds the start-up screens with one pattern: canvas and widgets first, then a controller entity
// that receives references to them and the button bindings. Texts that depend on the language or
// the state are left blank for the controller, while the terms and the news pictures are supplied
// from here. The pictures are drawn in memory by picture(), so the news screen needs no image
// files.
void buildApresentacao(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  // The colour has an alpha of 0: the panel draws nothing and only groups the title, so the logo
  // can be handled as one entity.
  Entity& logo = panel(c, "Logo", {0.5f, 0.6f}, {520, 200}, {}, Color::rgb(0, 0, 0, 0));
  Text& marca = text(logo, "Marca", "<b>CIDADE ABERTA</b>", {0.5f, 0.5f}, {520, 120}, 64);
  marca.color = palette::destaque;
  Text& comunicado = text(c, "Comunicado", "", {0.5f, 0.25f}, {1100, 120}, 26);
  Text& creditos = text(c, "Creditos", "", {0.5f, 0.5f}, {1100, 160}, 32);
  auto& tela = w.create("TelaApresentacao").add<game::TelaApresentacao>();
  tela.logo = logo.ref();
  tela.txtComunicado = refTo(&comunicado);
  tela.texto = refTo(&creditos);
}

namespace {
// The three versions make the same statements about conduct, visible messages and progress kept on
// the device. A change to one has to be carried into the other two, and into the code if the
// storage or deletion of progress changes.
const char* kTermosPt =
    "Termos de uso\n\nAo jogar você concorda em respeitar os outros jogadores no chat e nas salas. "
    "Seu apelido e suas mensagens são vistos por quem estiver na mesma sala. O progresso fica guardado "
    "neste aparelho e pode ser apagado no menu de configurações.";
const char* kTermosEs =
    "Términos de uso\n\nAl jugar aceptas respetar a los demás jugadores en el chat y en las salas. "
    "Tu apodo y tus mensajes los ven quienes estén en la misma sala. El progreso se guarda en este "
    "dispositivo y puede borrarse en el menú de configuración.";
const char* kTermosEn =
    "Terms of use\n\nBy playing you agree to respect other players in chat and in rooms. Your nickname "
    "and your messages are seen by everyone in the same room. Progress is kept on this device and can "
    "be deleted from the settings menu.";
}  // namespace

void buildTelaEula(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Entity& conteudo = panel(c, "Conteudo", {0.5f, 0.5f}, {1100, 640});
  conteudo.setActive(false);  // shown only to a player who has not accepted yet
  // Captures conteudo by reference and is used only within this function. It returns the entity,
  // not the Text, because the screen switches between whole language versions.
  auto termos = [&](const char* name, const char* body) -> Entity& {
    Text& t = text(conteudo, name, body, {0.5f, 0.62f}, {1020, 380}, 26);
    t.alignment = TextAnchor::UpperLeft;
    return t.entity();
  };
  // The three bodies occupy the same rectangle, so only one may be visible at a time; TelaEula
  // gets a reference to each.
  Entity& br = termos("EulaBR", kTermosPt);
  Entity& us = termos("EulaUSA", kTermosEn);
  Entity& es = termos("EulaESP", kTermosEs);
  Toggle& tique = toggle(conteudo, "Tique", "OK", {0.5f, 0.2f}, {420, 70}, {-260, 0});
  Button& ok = button(conteudo, "BtnOK", "", {0.5f, 0.2f}, {460, 90}, {240, 0}, palette::botaoVerde);
  auto& tela = w.create("TelaEula").add<game::TelaEula>();
  ok.onClick.bind(tela, "Botao_AceitarEula");
  tela.conteudo = conteudo.ref();
  tela.eulaBR = br.ref();
  tela.eulaUSA = us.ref();
  tela.eulaESP = es.ref();
  // The accept button is passed twice: its entity here, to show or hide it, and its caption on the
  // next line, to set the wording.
  tela.btnOK = ok.entity().ref();
  tela.btnAceitar = refTo(ok.entity().child("Text")->get<Text>());
  tela.tique = refTo(&tique);
}

namespace {
// A news picture: a gradient in the colours of its language with a few bars.
std::shared_ptr<const Texture> picture(const std::string& name, Color top, Color bottom, int seed) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = 320;
  t->height = 180;
  // Four bytes per pixel, row after row: 320 x 180 x 4 = 230400 bytes. The size must be set before
  // the loops, which write by index.
  t->rgba.resize(static_cast<size_t>(t->width * t->height * 4));
  for (int y = 0; y < t->height; ++y) {
    // Runs from 0 in the first row to 1 in the last. Dividing by height - 1 makes the last row
    // reach the bottom colour exactly, and requires a height of at least 2.
    const float k = static_cast<float>(y) / static_cast<float>(t->height - 1);
    for (int x = 0; x < t->width; ++x) {
      Color c{top.r + (bottom.r - top.r) * k, top.g + (bottom.g - top.g) * k, top.b + (bottom.b - top.b) * k, 1};
      // Skyline bars, different per picture.
      const int bar = (x / 24 + seed) % 5;
      // Columns are 24 pixels wide and cycle through five heights, from 0.45 to 0.77. The seed
      // shifts the cycle: column 0 has bar 0 with seed 0 and bar 3 with seed 3.
      const float height = 0.45f + 0.08f * static_cast<float>(bar);
      // Darkens the pixels below the bar's top edge. Bar 0 begins where k exceeds 1 - 0.45 x 0.6 =
      // 0.73, at row 131; bar 4 begins above 0.538, at row 97. Only the first 18 pixels of a
      // column are painted, leaving a gap of 6. Blue is darkened less, which gives the bars a cool
      // tint.
      if (k > 1.0f - height * 0.6f && (x % 24) < 18) c = {c.r * 0.35f, c.g * 0.35f, c.b * 0.45f, 1};
      uint8_t* p = &t->rgba[static_cast<size_t>((y * t->width + x) * 4)];
      // Rounds instead of truncating, so 0.5 becomes 128. Channels must lie between 0 and 1 for
      // the value to fit a byte; blending and darkening colours in that range keeps them there.
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
      p[3] = 255;
    }
  }
  t->version = 1;
  // Handed out as a pointer to const: the pixels are finished here and users of the picture can
  // share it but not redraw it.
  return t;
}
}  // namespace

void buildTelaNovidades(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Entity& imagem = w.create("ImagemPrincipal", &c);
  // Three times the 320 by 180 of the generated pictures, so they are enlarged without distortion.
  imagem.add<RectTransform>().set({0.5f, 0.55f}, {960, 540});
  auto& raw = imagem.add<RawImage>();
  Button& ok = button(c, "BotaoOk", "OK", {0.5f, 0.0f}, {300, 90}, {0, 60}, palette::botaoVerde);
  ok.entity().setActive(false);  // offered after two seconds
  Button& proxima = button(c, "BotaoProxima", ">", {1.0f, 0.5f}, {110, 110}, {-70, 0});
  auto& tela = w.create("TelaNovidades").add<game::TelaNovidades>();
  ok.onClick.bind(tela, "Botao_Sair");
  proxima.onClick.bind(tela, "Botao_ProximaImagem");
  // The list order is the index order the screen sees: Portuguese, Spanish, English, then the
  // cars. The seeds 0 to 3 give each picture a different skyline besides its colours.
  tela.imagens = {
      picture("novidades_pt", Color::rgb(0, 156, 59), Color::rgb(255, 223, 0), 0),
      picture("novidades_es", Color::rgb(198, 11, 30), Color::rgb(255, 196, 0), 1),
      picture("novidades_en", Color::rgb(10, 49, 97), Color::rgb(120, 180, 255), 2),
      picture("novidades_carros", Color::rgb(40, 40, 40), Color::rgb(255, 120, 0), 3),
  };
  tela.imagenPrincipal = refTo(&raw);
  tela.botoaOk = ok.entity().ref();
  tela.botaoProxima = proxima.entity().ref();
}

void buildTelaNotasAtualizacao(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Entity& p = panel(c, "Painel", {0.5f, 0.5f}, {900, 560});
  Text& titulo = text(p, "Titulo", "", {0.5f, 0.85f}, {860, 80}, 40);
  titulo.color = palette::destaque;
  Text& nota = text(p, "Nota", "", {0.5f, 0.5f}, {800, 260}, 30);
  nota.alignment = TextAnchor::MiddleLeft;
  Button& ok = button(p, "BotaoOk", "OK", {0.5f, 0.0f}, {300, 90}, {0, 70}, palette::botaoVerde);
  auto& tela = w.create("TelaNotasAtualizacao").add<game::TelaNotasAtualizacao>();
  // The handler is simply called "Botao" in this class, unlike the longer names used by the other
  // screens.
  ok.onClick.bind(tela, "Botao");
  tela.txtTitulo = refTo(&titulo);
  tela.txtNota = refTo(&nota);
}

}  // namespace content
