/*
 * Holds a networked chat, a local message log and a button that shows or hides a chat panel.
 * ChatOnline keeps a bounded list of what this player sent and passes each message on by RPC; the
 * receiver settles the sender's name and adds a formatted line to the viewport. Chat sends
 * nothing: it creates a text object per message and destroys the oldest when the list is full. In
 * both, one control sends when the box has text and focuses the box when it is empty.
 */
#include "game/lobby/chat.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/lobby/rede.h"
#include "game/lobby/ui_lobby.h"

namespace game {

namespace {
engine::Text* textoDe(const engine::Ref<engine::Entity>& e) {
  engine::Entity* x = e.get();
  return x ? x->getInChildren<engine::Text>(true) : nullptr;
}
}  // namespace

// --- networked chat ---

void ChatOnline::start() {
  // A _chatUI assigned beforehand is kept, and the canvas is searched only without one. If neither
  // gives a ChatUI, viewport and chatBox keep their own assigned values.
  if (engine::Entity* canvas = world().findWithTag("CanvasPrincipal")) {
    canvasPrincipal = canvas->ref();
    if (!_chatUI)
      if (auto* ui = canvas->getInChildren<ChatUI>(true)) _chatUI = engine::refTo(ui);
  }
  if (ChatUI* ui = _chatUI.get()) {
    viewport = ui->viewport;
    chatBox = ui->inputField;
    escreverSe(ui->textViewport, "");
  }
  // A limit of 0 is treated as no limit, so it is replaced just like one that is too large; a
  // smaller limit set in the scene stays.
  if (engine::InputField* box = chatBox.get())
    if (box->characterLimit == 0 || box->characterLimit > kLimiteMensagem) box->characterLimit = kLimiteMensagem;
  if (auto* v = get<net::NetworkView>()) netonView = engine::refTo(v);
  // Drawn once per start and sent along with each message, so this player's name has the same
  // colour on the other machines.
  corNome = corDasMsg[static_cast<size_t>(engine().random.range(0, static_cast<int>(corDasMsg.size())))];
}

void ChatOnline::update() {
  engine::InputField* box = chatBox.get();
  if (!box) return;
  const bool enviar = input().button("btnEviarMensagem");
  if (!box->text().empty() && enviar) {
    const engine::Text* nome = nickName.get();
    SendMessageToChat(box->text(), nome ? nome->text : std::string(), corNome);
    // Emptied after sending: if the button still reads as pressed in the next frame, the message
    // does not go out twice.
    box->setText("");
  } else if (!box->focused && enviar) {
    box->focused = true;
  }
}

void ChatOnline::SendMessageToChat(const std::string& text, const std::string& nickname, const std::string& cor) {
  // Cut before it is stored, logged and sent, so all three hold the same text. LinhaChat() cuts
  // again, because there the text may come from another machine.
  const std::string msg = engine::utf8Prefix(text, kLimiteMensagem);
  // With a maximum of 25, the 26th message pushes out the first. The empty test matters when the
  // maximum is 0 or less, since erasing from an empty vector is undefined.
  if (static_cast<int>(messageList.size()) >= maxMessages && !messageList.empty()) messageList.erase(messageList.begin());
  messageList.push_back(nickname + " diz: " + msg);
  engine::log(messageList.back());
  // Nothing is written to the screen here; the line appears when SendMessageToChatRPC() runs.
  if (net::NetworkView* v = netonView.get())
    v->rpc("SendMessageToChatRPC", net::RpcTarget::All,
           {engine::Value(msg), engine::Value(nickname), engine::Value(cor)});
}

void ChatOnline::SendMessageToChatRPC(std::string text, std::string nickname, std::string cor, engine::CallInfo info) {
  // The name shown is the one the service stamped on the call; the argument is kept on the wire only.
  net::NetworkService* s = servicoDe(*this);
  if (info.sender != 0 && s) {
    const net::Client& c = s->client();
    // The local player's name comes from the client itself, the others' from the room's player
    // list. A sender found in neither has no name to show, so the message is dropped.
    if (info.sender == c.localNumber()) {
      nickname = c.nickname();
    } else if (const auto p = c.player(info.sender)) {
      nickname = p->nickname;
    } else {
      engine::log("Chat: mensagem de um jogador fora da sala (" + std::to_string(info.sender) + ") ignorada");
      return;
    }
  }
  MostrarMensagemTela(text, nickname, cor);
}

// The result goes into the line as raw markup, so only an entry of corDasMsg is let through, and
// anything else becomes the first entry. Quotes are removed before the exact comparison. The
// reference points into the list, which therefore needs at least one entry.
const std::string& ChatOnline::CorAceita(const std::string& cor) {
  std::string semAspas = cor;
  std::erase(semAspas, '"');
  auto it = std::find(corDasMsg.begin(), corDasMsg.end(), semAspas);
  return it == corDasMsg.end() ? corDasMsg[0] : *it;
}

// "oi" from "Ana" becomes a new line with the colour tag, then "Ana</color> diz: oi". Name and
// message are escaped so that tags typed by a player show as text. The cut is made before
// escaping, so it cannot fall in the middle of an escape.
std::string ChatOnline::LinhaChat(const std::string& msg, const std::string& nickname, const std::string& cor) {
  return "\n " + CorAceita(cor) + engine::escapeRichText(nickname) + "</color>" + " diz: " +
         engine::escapeRichText(engine::utf8Prefix(msg, kLimiteMensagem));
}

void ChatOnline::MostrarMensagemTela(const std::string& msg, const std::string& nickname, const std::string& cor) {
  engine::Text* t = textoDe(viewport);
  if (!t) return;
  // Put in front of the old text, so the newest message is at the top; this is why each line
  // begins with its line break.
  t->text = LinhaChat(msg, nickname, cor) + t->text;
}

const engine::MethodTable* ChatOnline::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<ChatOnline>({
      {"SendMessageToChatRPC", &ChatOnline::SendMessageToChatRPC},
  });
  return &t;
}

// --- chat button ---

void ChatBotao::Botao_Chat() {
  // Flips the entity's own flag, not its visibility: under a hidden parent the flag still changes,
  // and the effect shows once the parent is active.
  if (engine::Entity* e = chatUI.get()) e->setActive(!e->activeSelf());
}

const engine::MethodTable* ChatBotao::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<ChatBotao>({{"Botao_Chat", &ChatBotao::Botao_Chat}});
  return &t;
}

// --- local chat log ---

void Chat::update() {
  engine::InputField* box = chatBox.get();
  if (!box) return;
  const bool enter = input().keyDown("return");
  if (!box->text().empty() && enter) {
    SendMessageToChat(box->text(), MessageType::playerMessage);
    box->setText("");
  } else if (!box->focused && enter) {
    box->focused = true;
  }
  // Skipped while the box has focus, so a space typed in a message is not logged as a key press.
  // That includes the frame in which the branch above has just given it focus.
  if (!box->focused && input().keyDown("space")) {
    SendMessageToChat("Tecla pressionada!", MessageType::info);
    engine::log("Space...");
  }
}

void Chat::SendMessageToChat(const std::string& text, MessageType messageType) {
  if (static_cast<int>(messageList.size()) >= maxMessages && !messageList.empty()) {
    // The text's entity goes before the record, because the record holds the reference to it;
    // erased first, the line would stay in the panel with nothing left here to remove it.
    if (engine::Text* velho = messageList.front().textObject.get()) world().destroy(velho->entity());
    messageList.erase(messageList.begin());
  }
  Message m;
  m.text = text;
  m.messageType = messageType;
  // textObject is a function that makes a line in the panel. Without it or the panel, the message
  // is still stored, only with no line on the screen.
  if (engine::Entity* painel = chatPanel.get(); painel && textObject) {
    engine::Text& linha = textObject(*painel);
    linha.text = text;
    linha.richText = false;  // typed text shows as it is
    linha.color = MessageTypeColor(messageType);
    m.textObject = engine::refTo(&linha);
  }
  messageList.push_back(std::move(m));
}

engine::Color Chat::MessageTypeColor(MessageType messageType) const {
  // The names returned are this class's colour fields, not the enum values. Any type other than
  // info gets the player's colour.
  return messageType == MessageType::info ? info : playerMessage;
}

}  // namespace game
