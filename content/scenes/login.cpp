// The login scene: progress is loaded first, then the login screen asks for
// the nickname; the character models are tapped to choose.
#include "content/characters/aparencia.h"
#include "content/scenes/menu_widgets.h"
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/frontend/login.h"
#include "game/frontend/toque_modelos.h"
#include "game/state/progresso.h"

namespace content {

using namespace engine;

// Lays out the nickname panel, a second button row and a hidden character choice, then places one
// 3D model per character on the stage. The widgets are created first, because TelaLogin and
// TelaLoginTraducao are filled with references to them and the buttons bind to TelaLogin's
// handlers by name. TelaLogin starts disabled; CarregarDadosSalvos holds the reference through
// which it is enabled. A handler renamed in TelaLogin has to be renamed in the bind strings here
// too.
void buildLogin(World& w) {
  Camera& camera = stage(w);
  Entity& c = canvas(w);

  // The login panel: the nickname and the login button over the whole screen.
  Entity& conteudo = fill(c, "Conteudo", 0, palette::fundo);
  Text& marca = text(conteudo, "Marca", "<b>CIDADE ABERTA</b>", {0.5f, 0.86f}, {900, 100}, 60);
  marca.color = palette::destaque;
  Entity& caixa = panel(conteudo, "Caixa", {0.5f, 0.48f}, {760, 400});
  Text& rotulo = text(caixa, "Rotulo", "", {0.5f, 0.93f}, {700, 40}, 30);
  rotulo.bold = true;
  Text& apelido = text(caixa, "Apelido", "", {0.5f, 0.8f}, {700, 50}, 40);
  apelido.color = palette::destaque;
  // Groups the hint and the input field under one entity, so TelaLoginTraducao can take the pair
  // through a single reference.
  Entity& caixaTexto = w.create("CaixaTexto", &caixa);
  caixaTexto.add<RectTransform>().set({0.5f, 0.58f}, {640, 110});
  Text& dica = text(caixaTexto, "Dica", "", {0.5f, 1.0f}, {640, 30}, 22);
  dica.color = Color::rgb(200, 210, 230);
  InputField& nome = inputField(caixaTexto, "NomeLoginInput", {0.5f, 0.0f}, {640, 76});
  nome.characterLimit = 20;
  Button& login = button(caixa, "BotaoLogin", "", {0.5f, 0.0f}, {420, 96}, {-50, 40}, palette::botaoVerde);
  Button& sortear = button(caixa, "BotaoAleatorio", "?", {0.5f, 0.0f}, {96, 96}, {230, 40});

  // The second layout's buttons: cloud saves and the feedback form.
  Entity& conteudoIOS = w.create("ConteudoIOS", &c);
  conteudoIOS.add<RectTransform>().set({0.5f, 0.0f}, {600, 90}, {0, 24});
  Button& nuvem = button(conteudoIOS, "BotaoNuvem", "NUVEM", {0.0f, 0.5f}, {280, 80});
  Button& inscricao = button(conteudoIOS, "BotaoInscricao", "FEEDBACK", {1.0f, 0.5f}, {280, 80});

  // The character choice: a title over the models, shown after login.
  Entity& escolha = w.create("SelectPlayerCanvas", &c);
  escolha.add<RectTransform>().stretch();
  Text& titulo = text(escolha, "Titulo", "", {0.5f, 0.92f}, {1100, 80}, 44);
  titulo.color = palette::destaque;
  escolha.setActive(false);

  auto& tela = w.create("TelaLogin").add<game::TelaLogin>();
  tela.setEnabled(false);  // CarregarDadosSalvos switches it on after the progress load
  // References to whole entities let the panels be switched with their children; the nickname
  // field and text below are passed as components instead.
  tela.SelectPlayerCanvas = escolha.ref();
  tela.conteudo = conteudo.ref();
  tela.conteudoIOS = conteudoIOS.ref();
  tela.NomeLoginInput = refTo(&nome);
  tela.txtApelido = refTo(&apelido);
  login.onClick.bind(tela, "Botao_Login");
  sortear.onClick.bind(tela, "NomeAleatorio");
  nuvem.onClick.bind(tela, "BotaoTelaNuvem");
  inscricao.onClick.bind(tela, "Botao_Inscricao");

  auto& traducao = tela.entity().add<game::TelaLoginTraducao>();
  traducao.txtApelido = refTo(&rotulo);
  // button() keeps its caption in a child named "Text", and that child's Text is what the
  // translation receives.
  traducao.btnLogin = refTo(login.entity().child("Text")->get<Text>());
  traducao.caixaTexto = caixaTexto.ref();
  traducao.txtTituloEscolhaPersonagem = refTo(&titulo);

  w.create("CarregarDadosSalvos").add<game::CarregarDadosSalvos>().telaLogin = refTo(&tela);
  w.create("SelecionarModeloPlayer").add<game::SelecionarModeloPlayer>();
  Entity& modelos = w.create("Modelos");
  for (int i = 0; i < kPersonagens; ++i) {
    Entity& m = w.create("Modelo" + std::to_string(i), &modelos);
    // Spaces the models 1.1 apart around x = 0: with four characters they stand at -1.65, -0.55,
    // 0.55 and 1.65. A different kPersonagens needs a new starting x to stay centred.
    m.transform().setLocalPosition({-1.65f + 1.1f * static_cast<float>(i), 0, 1.6f});
    // The half turn faces the models towards the camera, which stage() puts on the negative z
    // side.
    m.transform().setLocalRotation(Quat::euler(0, 180, 0));
    construirModelo(m, aparencia(i));
    // Stores the character index on the model's root, the same index that chose its appearance, so
    // a model can be traced back to its character.
    m.add<game::ValorGameObjeto>().valor = i;
  }
  auto& toque = w.create("ToqueModelos").add<game::ToqueModelos>();
  toque.cam = refTo(&camera);
  toque.modelos = modelos.ref();
  music(w, c);
}

}  // namespace content
