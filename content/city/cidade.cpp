/*
 * Builds the city under one root entity, zone by zone. The blocks and then the harbour draw from
 * the same generator, so an extra draw in the blocks also shifts the harbour's container stacks
 * and boat colours.
 */
#include "content/city/cidade.h"

#include "content/city/pecas.h"
#include "content/city/zonas.h"
#include "engine/math/random.h"
#include "game/character/camadas.h"

namespace content::cidade {

void construirCidade(engine::World& w) {
  // The city looks the same on every machine and every run.
  engine::Random sorte(2026);
  engine::Entity& cidade = group(w, nullptr, "Cidade");
  cidade.add<game::CamadasDoJogo>();
  construirChao(cidade);
  w.reportProgress(0.2f);
  construirQuarteiroes(cidade, sorte);
  w.reportProgress(0.6f);
  construirPorto(cidade, sorte);
  construirAeroporto(cidade);
  w.reportProgress(0.8f);
  construirAmbiente(cidade);
  construirPontos(cidade);
  w.reportProgress(1.0f);
}

}  // namespace content::cidade
