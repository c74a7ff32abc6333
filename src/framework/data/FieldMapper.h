#pragma once
// Binds an object's field references by column name once; the rules then read through the kept
// references, without a name look-up per row:
//     struct TMapBem { TnField* CODIGOBEM = nullptr; TnField* VALOR = nullptr; } m;
//     FieldMapper::MapearFields(cds, {RUK_CAMPO(m, CODIGOBEM), RUK_CAMPO(m, VALOR)});
// The references stay good while the data set keeps its structure (refreshes and reopenings of the
// same query keep it).
#include <QString>
#include <initializer_list>
#include <utility>

class TnClientDataSet;
class TnField;

#define RUK_CAMPO(obj, NOME) std::pair<QString, TnField**>(QStringLiteral(#NOME), &(obj).NOME)

struct FieldMapper {
    using Ligacao = std::pair<QString, TnField**>;
    // Names without case; throws nException when the data set has no such column.
    static void MapearFields(TnClientDataSet& ds, std::initializer_list<Ligacao> ligacoes);
    // Same, leaving missing columns as nullptr.
    static void MapearFieldsOpcionais(TnClientDataSet& ds, std::initializer_list<Ligacao> ligacoes);
};
