#pragma once
// The builders of the city's zones, each under the city's root entity.
#include "engine/core/entity.h"
#include "engine/math/random.h"

namespace content::cidade {

void construirChao(engine::Entity& cidade);
void construirQuarteiroes(engine::Entity& cidade, engine::Random& sorte);
void construirPorto(engine::Entity& cidade, engine::Random& sorte);
void construirAeroporto(engine::Entity& cidade);
void construirAmbiente(engine::Entity& cidade);
void construirPontos(engine::Entity& cidade);

}  // namespace content::cidade
