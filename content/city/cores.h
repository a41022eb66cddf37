/*
 * Supplies the colours that the city's builders give to their visual parts, with a separate list
 * from which ordinary buildings take a facade at random. The pick reads its range from the size of
 * that list, so a facade can be added here alone, though this may repaint buildings across the
 * city.
 */
#pragma once
// The city's palette.
#include "engine/ui/ui.h"

namespace content::cidade::cores {

inline const engine::Color asfalto = engine::Color::rgb(58, 60, 66);
inline const engine::Color calcada = engine::Color::rgb(132, 128, 122);
// Covers the whole raised block; calcada is laid over it 0.3 m short of the edges, which leaves
// this colour as a rim.
inline const engine::Color meioFio = engine::Color::rgb(160, 156, 148);
inline const engine::Color faixa = engine::Color::rgb(240, 240, 235);
inline const engine::Color faixaAmarela = engine::Color::rgb(245, 200, 40);
inline const engine::Color grama = engine::Color::rgb(92, 160, 70);
inline const engine::Color gramaEscura = engine::Color::rgb(60, 125, 55);
inline const engine::Color terra = engine::Color::rgb(150, 110, 70);
inline const engine::Color areia = engine::Color::rgb(230, 212, 160);
// Also the water in the park's fountain.
inline const engine::Color mar = engine::Color::rgb(30, 110, 170);
inline const engine::Color concreto = engine::Color::rgb(150, 150, 150);
inline const engine::Color madeira = engine::Color::rgb(130, 90, 55);
inline const engine::Color metal = engine::Color::rgb(90, 95, 105);
// Window bands, and the whole body of the car shop.
inline const engine::Color vidro = engine::Color::rgb(70, 100, 130);
inline const engine::Color tronco = engine::Color::rgb(100, 70, 40);
inline const engine::Color folha = engine::Color::rgb(50, 140, 60);

// Facades of the buildings, picked per building.
inline const engine::Color fachadas[] = {
    engine::Color::rgb(235, 225, 205), engine::Color::rgb(215, 120, 90), engine::Color::rgb(120, 170, 210),
    engine::Color::rgb(240, 200, 110), engine::Color::rgb(170, 200, 150), engine::Color::rgb(200, 200, 210),
    engine::Color::rgb(225, 160, 170), engine::Color::rgb(150, 140, 190), engine::Color::rgb(245, 245, 240),
    engine::Color::rgb(110, 120, 135),
};

}  // namespace content::cidade::cores
