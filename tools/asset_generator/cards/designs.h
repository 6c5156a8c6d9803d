#pragma once
// The designs the card table names: each draws a whole background. A family
// of designs lives in one file under designs/.

#include "cards/card.h"

#include <QPainter>

namespace design {

void General(QPainter& p, const Card& c);     // a panel left, the holder's record right
void Degree(QPainter& p, const Card& c);      // a diploma
void Graduation(QPainter& p, const Card& c);  // a school's certificate
void Agent(QPainter& p, const Card& c);       // a secret service card
void RedMember(QPainter& p, const Card& c);   // member cards
void GreenMember(QPainter& p, const Card& c);
void MartialSect(QPainter& p, const Card& c);  // a sect's brush-and-ink card
void Zodiac(QPainter& p, const Card& c);       // the twelve animals
void Dance(QPainter& p, const Card& c);        // the dance game's player card
void Marriage(QPainter& p, const Card& c);     // the partner certificates
void Divorce(QPainter& p, const Card& c);

}  // namespace design
