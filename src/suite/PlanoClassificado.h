#pragma once
// A register of a classified chart (chart of accounts, cost centres): the classification is shaped
// by the company's mask of its group and refused when it does not fit, stays unique in the company,
// sits under an existing synthetic row, and an analytic row has nothing under it.
#include "suite/SuiteCadastro.h"

struct TnPlanoTextos {
    QString tabelaCfg;  // "CFGPLANOESPEC"
    QString campoClassif;  // "CLASSIFCONTA"
    QString campoTipo;  // "TIPOCONTA": '1' synthetic, '2' analytic
    QString semMascara;  // no mask for the company
    QString classifRepetida;  // "%1" the classification
    QString superiorInexistente;
    QString superiorAnalitica;
    QString analiticaComFilhos;
    QString excluirComFilhos;
};

class TnSuitePlanoClassificado : public TnSuiteDMCadastro {
    Q_OBJECT
public:
    void ValidarDado() override;

protected:
    TnSuitePlanoClassificado(QObject* owner, QString captionMenu, int indiceMenu, QString mensagemChave, TnPlanoTextos textos);
    // Called after a post or a delete: the attribute caches to refresh.
    virtual void Alterou() {}

private:
    bool TemFilhos(int empresa, const QString& classificacao);
    TnPlanoTextos m_t;
};
