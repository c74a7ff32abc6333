#pragma once
// Posting a range again without clearing it first: the entries the run generates are compared
// with those already stored, batch by batch, and only what changed is rewritten. The tables end as
// a clearing followed by a first run would leave them (the same rows, shares and links, stamped by
// this run), except that an entry that comes out identical keeps its key. Everything runs inside
// the caller's transaction.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class AtualizacaoEmLote;
class Connection;
class TGrupoLancamento;

class TnRukSubstituicaoLancamentos {
public:
    // The stored entries in question are those the clearing of the establishment's range removes.
    TnRukSubstituicaoLancamentos(Connection& c, int empresa, int estab, const QDate& inicial, const QDate& final_, int usuario,
                                 const QDateTime& agora);
    ~TnRukSubstituicaoLancamentos();

    // Per entry of the group: true when it is stored (its key is set on it, its stamps are
    // refreshed): as it is, or changed in place when only its values differ (the same origin key,
    // type, accounts, rule line and shares by sequence, nature and centre); then only the columns
    // that differ are written. The stored entries of the group's origin-key ranges that no
    // generated entry claimed are deleted. The ranges of successive calls follow one another: an entry whose
    // origin key lies in a range already compared is new.
    std::vector<char> Comparar(TGrupoLancamento& grupo);

    // After the last batch: deletes the entries of the range no comparison reached (as the clearing
    // would). Gives the entries deleted in all.
    int Concluir();

    // Stored entries that kept their key: as they were, or changed in place (Atualizados).
    qint64 Mantidos() const { return m_mantidos; }
    qint64 Atualizados() const { return m_atualizados; }

private:
    void criarEmLugar();
    // Per entry date and origin-key prefix ("RUK", date, letter): the last key compared.
    struct Faixa {
        QDate data;
        QString prefixo;
        QString ate;
    };
    Connection& m_c;
    int m_empresa, m_estab;
    QDate m_inicial, m_final;
    int m_usuario;
    QDateTime m_agora;
    bool m_ligacoes;
    // Nothing of the range was stored when the run began (a first run): every entry is new.
    bool m_vazio = false;
    std::map<std::pair<QDate, QString>, Faixa> m_faixas;
    int m_excluidos = 0;
    qint64 m_mantidos = 0, m_atualizados = 0;
    // Made at the first entry changed in place.
    std::unique_ptr<AtualizacaoEmLote> m_atuLctos, m_atuRateios, m_atuLigacoes;
};
