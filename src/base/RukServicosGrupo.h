#pragma once
// The group service of the base package: the form that edits an asset's values of its group's
// detail fields (RUKGRUPODETALHE), kept one row per asset and field in RUKBEMGRUPODETALHE. The form
// shows one row whose fields are the group's detail fields; saving it writes the values.
#include "dm/DMMemoria.h"
#include "forms/FormModels.h"

#include <QList>
#include <QPointer>

// One row, one field per detail field ("DETALHE<code>"), read from and written to RUKBEMGRUPODETALHE.
class TnRukDMBemGrupoDetalhe : public TnDMMemoria {
    Q_OBJECT
public:
    TnRukDMBemGrupoDetalhe(qint64 codigoBem, int codigoGrupo, QObject* owner = nullptr);

    int PegarTipoObjeto() override { return 1; }
    void Refresh() override;
    void ValidarDado() override;

    qint64 CodigoBem() const { return m_codigoBem; }
    int CodigoGrupo() const { return m_codigoGrupo; }
    // The field name of a detail field's value.
    static QString NomeCampo(int codigoDetalhe) { return QStringLiteral("DETALHE%1").arg(codigoDetalhe); }

private:
    struct Detalhe {
        int codigo = 0;
        QString descricao, tipo, valores;
    };
    void carregar();
    void gravar();

    qint64 m_codigoBem;
    int m_codigoGrupo;
    QList<Detalhe> m_detalhes;
};

class ServicosGrupo {
public:
    // The register form of the asset's group detail values, on `parent` (which owns it); its data set
    // has no field when the group has no detail fields (or the tables are not installed).
    static TnFrmCadastro* CriarCadastroGrupo(qint64 codigoBem, int codigoGrupo, QObject* parent);
    // Frees the forms and modules the service made for `parent` that are still alive (another
    // screen's are left alone).
    static void DestruirObjetos(QObject* parent);

private:
    static QList<QPointer<QObject>>& objetos();
};
