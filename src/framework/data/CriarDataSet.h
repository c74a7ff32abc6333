#pragma once
// In-memory result data sets built from a table of field definitions: the processes and queries
// describe their columns once and this builds the structure and the display settings.
#include "data/Field.h"

#include <QObject>
#include <QString>
#include <initializer_list>
#include <span>
#include <vector>

class TnClientDataSet;

struct TnCampoDataSet {
    const char* nome;
    TnFieldType tipo;
    int tamanho = 0;
    const char* rotulo = nullptr;  // display label (UTF-8); null keeps the field's name
    bool visivel = true;
    const char* formato = nullptr;  // display format; null keeps the type's own
};

// Adds the fields to `ds`'s definitions, creates it (empty, open) and sets each field's label,
// visibility and format. Definitions already on `ds` stay before them.
void CriarCampos(TnClientDataSet& ds, std::span<const TnCampoDataSet> campos);
void CriarCampos(TnClientDataSet& ds, std::initializer_list<TnCampoDataSet> campos);
// The same from a table of the caller's own rows, each holding its field's definition in `campo`
// beside what else the caller keeps per column (a source column, a band).
template <typename Linha, std::size_t N>
void CriarCampos(TnClientDataSet& ds, const Linha (&linhas)[N], TnCampoDataSet Linha::*campo) {
    std::vector<TnCampoDataSet> campos;
    campos.reserve(N);
    for (const Linha& l : linhas)
        campos.push_back(l.*campo);
    CriarCampos(ds, std::span<const TnCampoDataSet>(campos));
}

// A new data set named `nome` (its object name; may be empty) with the fields, owned by `owner`
// (or by the caller without one).
TnClientDataSet* CriarDataSet(const QString& nome, std::span<const TnCampoDataSet> campos, QObject* owner = nullptr);
TnClientDataSet* CriarDataSet(const QString& nome, std::initializer_list<TnCampoDataSet> campos, QObject* owner = nullptr);

// A cursor of its own over `origem`'s rows (CloneCursor) that reads them as the screen shows them:
// each field takes the source field's definition and text handler.
void ClonarComoExibido(TnClientDataSet& clone, const TnClientDataSet& origem);
