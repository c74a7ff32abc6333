#pragma once
// The SQL of a custom query, built from its definition: the picked registers joined in the order they
// were picked, each to an earlier one by a link of the join list, the picked fields, the filters
// with their typed values as bound parameters, and the order. The framework's links join two
// registers on the key of one that the other carries; a module adds the links it alone knows by
// overriding OnIncluirJoinLigacao.
#include "db/SqlParams.h"

#include <QString>
#include <QStringList>
#include <vector>

class TnConsultaPersonalizada;
class TnkxPowerParam;
struct TnTabelaConsulta;
struct TnCampoCatalogo;

// A link between two registers: the fields of each side, paired by position.
struct TnLigacaoJoin {
    TnTabelaConsulta* esquerda = nullptr;
    TnTabelaConsulta* direita = nullptr;
    QStringList camposEsquerda;
    QStringList camposDireita;
};

class TnListaJoin {
public:
    // The field lists are ";"-separated texts ("CODIGOEMPRESA;CODIGOBEM"). A link that is already
    // there (either way round) is not added again; one without both sides is ignored.
    void Add(TnTabelaConsulta* esquerda, TnTabelaConsulta* direita, const QString& camposEsquerda, const QString& camposDireita);
    const std::vector<TnLigacaoJoin>& ligacoes() const { return m_ligacoes; }

private:
    std::vector<TnLigacaoJoin> m_ligacoes;
};

// The kinds of build the join list is asked for: the generator's (showing or saving the SQL) and
// the runner's.
enum class TnTipoJoin { Configuracao = 0, Execucao = 1 };

// One column of the result: its alias in the SQL, the picked field it shows and its caption.
struct TnColunaResultado {
    QString alias;  // "T1_NUMEROBEM"
    const TnTabelaConsulta* tabela = nullptr;
    const TnCampoCatalogo* campo = nullptr;
    QString rotulo;
};

struct TnSqlConsulta {
    QString sql;
    SqlParams params;
    std::vector<TnColunaResultado> colunas;
};

class TnConstrutorConsultaPersonalizada {
public:
    TnConstrutorConsultaPersonalizada(TnConsultaPersonalizada* consulta, TnkxPowerParam* params = nullptr);
    virtual ~TnConstrutorConsultaPersonalizada();

    TnConsultaPersonalizada* Consulta() const { return m_consulta; }
    TnkxPowerParam* Params() const { return m_params; }

    // The statement for the definition as it stands. Refusals (nothing picked, a register without a
    // link to the others, a filter value that is not of its field's kind) raise an nException.
    TnSqlConsulta Montar(TnTipoJoin tipo = TnTipoJoin::Execucao);

protected:
    // The links the query may join by. The framework's: for each two registers of the query, the key
    // of one (without the company when the other has no company column) when the other has all its
    // columns, else a generated code of that key the other carries.
    virtual void OnIncluirJoinLigacao(TnListaJoin& lista, TnTipoJoin tipo);

private:
    TnConsultaPersonalizada* m_consulta;
    TnkxPowerParam* m_params;
};
