#pragma once
// The framework's check of typed parameter values by kind, run once before a process's ValidarDado
// reads them: dates and months that parse exactly, numbers inside their field's range, values of a
// name–value list, selections that yield codes, companies and establishments that exist.
#include "db/FilterInterval.h"
#include "fields/Definicao.h"

#include <QList>
#include <QString>

class Connection;
class TnkxParamItem;
class TnkxPowerParam;

namespace ChecagemParametros {

enum class Especie { Texto, Data, MesAno, Inteiro, Valor, SimNao, Lista };

// What an item holds, read from its own definition and, under it, its dictionary entry.
struct TipoParametro {
    Especie especie = Especie::Texto;
    bool multiplo = false;  // a ";"-list of values, or a selection of codes and ranges ("1;3-5")
    bool empresa = false;  // names companies
    bool estab = false;  // names establishments
    qint64 minimo = 0, maximo = 0;  // Inteiro
    double limite = 0;  // Valor: the largest magnitude; 0 for none
    QList<TnNomeValor> lista;  // Lista
    TipoFiltro filtro = TipoFiltro::Numerico;  // a selection's codes
};

TipoParametro TipoDoItem(const TnkxParamItem& item);

// A value as messages echo it: at most 60 characters, then "…".
QString Eco(const QString& valor);

// Checks every enabled item with a value; the first one refused raises EnParam
// ("Caption: 'valor' motivo."). A listed value typed by its name is replaced by the value.
// Companies and establishments are looked up when `conn` is given, all but the session's own (looked up
// when the session took them).
void Checar(TnkxPowerParam& params, Connection* conn, int empresaSessao, int estabSessao);

}  // namespace ChecagemParametros
