#pragma once
// The definition of a custom query: the catalogue of registers a person may pick from, and what was
// picked (registers, fields, filters, order). Every table and column name the SQL will carry comes
// from a register of the catalogue (its table or view, its field definitions, its key); the person
// only chooses among them and types filter values, which stay values.
#include "data/Field.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TnDMClientDataSet;
class TnDefinicao;

// What a column holds, for converting the typed filter values.
enum class TnTipoCampoConsulta { Texto, Inteiro, Numero, Data, DataHora };

// A field of a register the query may show, filter or order by.
struct TnCampoCatalogo {
    QString nome;  // the column, upper case
    QString rotulo;  // the register's label for it
    TnTipoCampoConsulta tipo = TnTipoCampoConsulta::Texto;
    const TnDefinicao* definicao = nullptr;  // the register's, alive while the query definition is
};

// A register of the catalogue. Filled by AddTabela; the rest is read from the register itself the
// first time the query needs it (TnConsultaPersonalizada::FindDM).
struct TnTabelaConsulta {
    QString classe;  // "TnRukDMRUKBEM"
    QString grupo;  // "Cadastros"
    QString tipo;  // "Cadastro"
    QString visao;  // the view read instead of the register's table; empty: its table
    QStringList camposPermitidos;  // the fields offered; empty: every field the register defines

    bool resolvida = false;
    QString caption;  // the register's caption
    QString fonte;  // the table or view read
    QStringList chave;  // its key columns
    QStringList codigosGerados;  // key columns numbered by a generator: unique on their own
    QStringList colunas;  // every column of the source, upper case
    std::vector<TnCampoCatalogo> campos;
    QPointer<TnDMClientDataSet> modulo;

    const TnCampoCatalogo* campo(const QString& nome) const;
    bool temColuna(const QString& nome) const { return colunas.contains(nome.toUpper()); }
};

enum class TnOperadorFiltro { Igual, Diferente, Maior, MaiorIgual, Menor, MenorIgual, Contem, ComecaCom, Vazio, NaoVazio };

struct TnFiltroConsulta {
    QString classe;
    QString campo;
    TnOperadorFiltro operador = TnOperadorFiltro::Igual;
    QString valor;  // as typed
};

struct TnCampoEscolhido {
    QString classe;
    QString campo;
};

struct TnOrdemConsulta {
    QString classe;
    QString campo;
    bool descendente = false;
};

class TnConsultaPersonalizada : public QObject {
    Q_OBJECT
public:
    explicit TnConsultaPersonalizada(QObject* owner = nullptr);
    ~TnConsultaPersonalizada() override;

    // The operators as the screens show them, in the order of the enumeration.
    static QStringList TextosOperadores();
    static QString TextoOperador(TnOperadorFiltro op);

    // Catalogue. `s1` and `s2` are accepted as the modules pass them and have no meaning here.
    TnTabelaConsulta& AddTabela(const QString& classe, const QString& grupo, const QString& tipo, const QString& s1 = {}, const QString& s2 = {},
                                const QString& visao = {}, const QStringList& campos = {});
    const std::vector<std::unique_ptr<TnTabelaConsulta>>& catalogo() const { return m_catalogo; }
    // The catalogue's register of that class and kind (names without case), read from the register
    // when first asked; null when the catalogue has none. A register that is no longer registered
    // raises an nException.
    TnTabelaConsulta* FindDM(const QString& classe, const QString& tipo = QStringLiteral("Cadastro"));

    // What is picked. Registers and fields must be in the catalogue: anything else raises an nException.
    void IncluirTabela(const QString& classe);
    // Takes the register out with its fields, filters and order.
    void ExcluirTabela(const QString& classe);
    const QStringList& tabelas() const { return m_tabelas; }
    void IncluirCampo(const QString& classe, const QString& campo);
    void ExcluirCampo(const QString& classe, const QString& campo);
    const QList<TnCampoEscolhido>& campos() const { return m_campos; }
    void IncluirFiltro(const TnFiltroConsulta& filtro);
    void ExcluirFiltro(int indice);
    const QList<TnFiltroConsulta>& filtros() const { return m_filtros; }
    void IncluirOrdem(const QString& classe, const QString& campo, bool descendente = false);
    void ExcluirOrdem(int indice);
    const QList<TnOrdemConsulta>& ordens() const { return m_ordens; }
    void Limpar();

    // The choices as stored with a saved query (registers by class and source, fields by name).
    QJsonObject ParaJson() const;
    // Reads a stored query into this definition, its registers added to the catalogue as stored.
    // A register or field that no longer exists is refused with a message naming the query.
    void CarregarJson(const QJsonObject& json, const QString& nomeConsulta);

    // The catalogue's register of a class, read from the register when first asked; an nException
    // when the catalogue has none.
    TnTabelaConsulta& Tabela(const QString& classe) { return exigirTabela(classe); }
    // "Cadastro Bem.Número Bem": how messages and screens name a picked field.
    QString RotuloCampo(const QString& classe, const QString& campo);

signals:
    void alterada();

private:
    TnTabelaConsulta& exigirTabela(const QString& classe);
    const TnCampoCatalogo& exigirCampo(const QString& classe, const QString& campo);
    void resolver(TnTabelaConsulta& t);

    std::vector<std::unique_ptr<TnTabelaConsulta>> m_catalogo;
    QStringList m_tabelas;
    QList<TnCampoEscolhido> m_campos;
    QList<TnFiltroConsulta> m_filtros;
    QList<TnOrdemConsulta> m_ordens;
};
