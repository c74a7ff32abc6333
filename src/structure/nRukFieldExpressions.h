#pragma once
// The module's functions for the form definitions' expressions (EXTERNO("NAME", [args])), registered
// by name while the library is loaded. Arguments arrive as text. A function whose table is not in the
// database yet gives its neutral result (false, 0, the start value or no value) instead of failing,
// so that a form that calls it still works.
#include "registry/Utilitarios.h"

#include <QStringList>
#include <QVariant>

// Scratch space of the credit-rule proposals.
struct RecDadosRukCFG {
    double ValorOperacaoAnterior = 0;
    double ValorBaseCalculoAnterior = 0;
    double ValorOperacaoAnteriorRateio = 0;
    double ValorBaseCalculoAnteriorRateio = 0;
    int Seq = 0;
    void Init() { *this = RecDadosRukCFG(); }
};

class TnRukFieldExpressions : public nUtilitario {
public:
    // The registered names, in their order of registration.
    static const QStringList& NomesFuncoes();

    QVariant PatrimonioObjCtbTemRegistro(const QStringList& args);  // company
    QVariant ValidarModuloAutorizado(const QStringList& args);  // none
    QVariant PegarMascaraCfgGrupo(const QStringList& args);  // company, classification
    QVariant PegarMascaraCfgLocalFisico(const QStringList& args);  // company, classification
    QVariant PossuiCfgTipoDepreciacao(const QStringList& args);  // asset, depreciation type, configuration type
    QVariant PegaValorRukBem(const QStringList& args);  // column, asset, date
    QVariant PegarValorRukBemContaContabil(const QStringList& args);  // asset, company
    QVariant PegarValorOperacao(const QStringList& args);  // asset
    QVariant PegarValorBaseCalculo(const QStringList& args);  // asset
    QVariant PegarDataInicialDacon(const QStringList& args);  // asset
    QVariant ValidarParametrosInsercao(const QStringList& args);  // process type, appropriation

    // The date columns of RUKBEM that "PEGAVALORRUKBEM" may compare; any other name is refused.
    static const QStringList& ColunasDataRukBem();

private:
    void CarregarValorConfiguracao(qint64 bem);
    QVariant CarregarDataInicial(qint64 bem);
    // Value of the asset's RUKBEM row, 0 when there is none.
    double valorBem(qint64 bem);

    RecDadosRukCFG FRecDadosRukCFG;
};

// The singleton, created on first use in the framework's utility registry.
TnRukFieldExpressions& nRukFieldExpressions();
