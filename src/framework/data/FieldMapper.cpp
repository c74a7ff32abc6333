/*
 * Looks up data set columns by name and stores the field pointers in the caller's variables.
 * MapearFields throws at the first missing name, when the destinations before it are already
 * filled.
 */
#include "data/FieldMapper.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"

void FieldMapper::MapearFields(TnClientDataSet& ds, std::initializer_list<Ligacao> ligacoes) {
    for (const auto& [nome, destino] : ligacoes) {
        TnField* f = ds.FindField(nome);
        if (!f)
            throw nException(QStringLiteral("Campo %1 não encontrado no conjunto de dados %2 ao mapear os campos.").arg(nome, ds.objectName()));
        *destino = f;
    }
}

void FieldMapper::MapearFieldsOpcionais(TnClientDataSet& ds, std::initializer_list<Ligacao> ligacoes) {
    for (const auto& [nome, destino] : ligacoes)
        *destino = ds.FindField(nome);
}
