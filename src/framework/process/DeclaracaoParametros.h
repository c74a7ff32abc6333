#pragma once
// A process's parameter items as a table: one line an item, placed in the order given unless it
// names its position.
#include "process/PowerParam.h"

#include <initializer_list>

struct DeclaracaoParametro {
    const char* alias;
    const char* caption = nullptr;  // UTF-8; none: the dictionary entry's label
    const char* dicionario = nullptr;
    TnkxControle controle = TnkxControle::Padrao;
    bool requerido = false;
    bool multipla = false;  // a list-and-range text
    const char* padrao = nullptr;
    const char* nomeValor = nullptr;
    const char* hint = nullptr;
    const char* habilitado = nullptr;  // expressions of the set's evaluator
    const char* requeridoSe = nullptr;
    int posicao = -1;  // -1: the one after the previous item's
};

// Adds the items (positions from 0 up) and then applies their defaults.
void DeclararParametros(TnkxPowerParam& p, std::initializer_list<DeclaracaoParametro> itens);
