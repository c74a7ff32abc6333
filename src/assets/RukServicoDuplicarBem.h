#pragma once
// Duplication of a registered asset into new asset numbers: the person gives the number of copies,
// picks the additions of the asset number to copy and reviews the new rows; every new asset is
// written with copies of the source asset's allocations, configurations, credits, purchase
// documents, group details and charges, all in one transaction.
#include "base/Encargos.h"
#include "fields/Definicao.h"
#include "registry/Utilitarios.h"

#include <QString>
#include <memory>

class TnClientDataSet;

// "Adições": one row per addition of the asset number; the person edits the description and
// marks which to copy.
class TnRukFrmDuplicarAdicoes {
public:
    TnRukFrmDuplicarAdicoes();
    ~TnRukFrmDuplicarAdicoes();
    TnClientDataSet& MTEhAdicoes() { return *m_dados; }
    bool Exibir();  // true on OK

private:
    std::unique_ptr<TnClientDataSet> m_dados;
    TnDefinicao m_simNao;
};

// "Novos Bens Criados": the rows about to be written, for a last review.
class TnRukFrmDuplicarBem {
public:
    TnRukFrmDuplicarBem();
    ~TnRukFrmDuplicarBem();
    TnClientDataSet& cdsBem() { return *m_dados; }
    bool Exibir(bool mostrarChapeira);  // true on OK

private:
    std::unique_ptr<TnClientDataSet> m_dados;
};

class TnRukServicoDuplicarBem : public nUtilitario {
public:
    // Runs the whole duplication; a cancelled dialog ends it with nothing written. Raises
    // "Erro ao gravar os bens: …" when the writing fails (nothing of the run is kept).
    void DuplicarBem(qint64 codigoBem);

private:
    bool RecolherInformacoes();
    bool SelecionarAdicoes(qint64 codigoBem);
    bool CriarListaBens();
    void GravarNovosBens();

    int FQuantidade = 0;
    IBemPtr FBemOriginal;
    std::unique_ptr<TnRukFrmDuplicarBem> FForm;
    std::unique_ptr<TnRukFrmDuplicarAdicoes> FFormAdicoes;
    qint64 FChaveNovoBem = 0;
};

TnRukServicoDuplicarBem& ServicoDuplicarBem();
