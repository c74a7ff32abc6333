#pragma once
// The transfers of older-model items in a period as a tree: every row a transfer created hangs
// under the row it came from, along the origin column (the item row's origin for accounts, the
// origin code of an allocation for cost centres and locations), and the grid under the tree shows
// the data of the chosen node. The variants name the code column and the two statements; the
// screen is TnRukFMConsultaTransferencia. The query only reads.
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

class SQLDataSet;

class TnRukDPConsultaTransferencia : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPConsultaTransferencia(QObject* owner = nullptr);

    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFMConsultaTransferencia"); }
    void ValidarDado() override;
    void Executar() override;

    // The code column of the variant ("ContaCtb", "CODIGOLOCALFISICO"…): the grid's code text, and
    // "p" + it names the variant's code parameter.
    virtual QString GetNomeCampoCodigo() const = 0;
    // The rows of one object code (:pCodigoObjeto); the first row read gives the object's data and origin.
    virtual QString GetSqlCarregarObjeto() const = 0;
    // The transfer rows of the period, up to the end of the condition (the filters follow it).
    virtual QString GetSqlTransferencia() const = 0;
    // The alias of the item row in both statements, for the establishment filter.
    virtual QString GetAliasItem() const = 0;

    // The tree entries in the order they were listed (an ancestor before its descendants).
    TnClientDataSet& cdsObjeto() const { return *m_objeto; }
    // The grid rows, one per object code; the grid shows those of the chosen node.
    TnClientDataSet& cdsGrade() const { return *m_grade; }
    // The tree walked depth first, one row per node with its level: what prints and exports.
    TnClientDataSet& cdsArvore() const { return *m_arvore; }

    // The chosen node changed: the grid shows the rows of its code (0, a node without a row: none).
    // Ignored while the tree is being built.
    // The screen reaches these by name (it links no plug-in), and the grid rows as the parameter
    // set's data set "nClientDataSet".
    Q_INVOKABLE void DoChange(double codigo);
    Q_INVOKABLE bool ArvorePronta() const { return m_pronta; }
    Q_INVOKABLE void SetArvorePronta(bool p) { m_pronta = p; }

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetDataInicial(const QDate& d) { FDataInicial = d; }
    void SetDataFinal(const QDate& d) { FDataFinal = d; }

    // The columns every statement reads, named as the run reads them: object key, origin key, code,
    // then the item row's (alias `item`) data and the description of the code.
    static QString Colunas(const QString& objeto, const QString& origem, const QString& codigo, const QString& item, const QString& descr);

protected:
    // The parameters of a variant: its code parameter's alias and caption.
    void Declarar(const QString& caption, const QString& aliasCodigo, const QString& captionCodigo);
    void Gerar(const QString& classe, const QString& caption, int indice, TnActionList& actions, const ActionHandler& handler,
               const ModuleSet& modulos);

private:
    struct Linha {
        QString apelido, conta, itemAdicDescr;
        QDate data;
        double taxa = 0, valor = 0;
        int quantidade = 0;
    };
    struct Entrada {
        qint64 codigo = 0;
        std::optional<qint64> pai;
        std::optional<Linha> linha;
    };

    QString GetFiltroParams() const;
    void LimparDados();
    void GerarLista(SQLDataSet& transferencias);
    void CarregarObjeto(qint64 codigo, QSet<qint64>& visitados);
    void Listar(const Entrada& e);
    void GerarArvore();
    Linha LerLinha(const SQLDataSet& ds, qint64 objeto) const;

    TnClientDataSet* m_objeto = nullptr;
    TnClientDataSet* m_grade = nullptr;
    TnClientDataSet* m_arvore = nullptr;
    QList<Entrada> m_entradas;
    QHash<qint64, qsizetype> m_indice;
    bool m_pronta = false;
    int FCodigoEmpresa = 0;
    QDate FDataInicial;
    QDate FDataFinal;
};
