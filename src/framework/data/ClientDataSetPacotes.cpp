// A client data set read in packets: each packet is a query of its own over the open query, ordered
// by the database and starting after the last row read (keyset), so memory holds only what was read
// and no cursor stays open on the connection while the screen writes.
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/ClientDataSetPrivate.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "fields/Definicao.h"

#include <QRegularExpression>

using detail::TnRow;

namespace {

const QString kLimite = QStringLiteral("pRukPacoteLimite");

// Column names go into the SQL as text, not as parameters, so packets accept plain names: COD_1
// passes, while 1COD, A.B and a quoted name do not.
bool identificador(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// The start of the query's last ORDER BY outside parentheses and texts, -1 when it has none.
qsizetype inicioOrderBy(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    qsizetype achado = -1;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const qsizetype pos = it.next().capturedStart();
        // Each match is judged by a scan from the start. The one in OVER (ORDER BY X) sits at
        // level 1 and is passed over; a doubled quote inside a text flips `texto` twice and so
        // changes nothing.
        int nivel = 0;
        bool texto = false;
        for (qsizetype i = 0; i < pos; ++i) {
            const QChar c = sql.at(i);
            if (c == u'\'')
                texto = !texto;
            else if (!texto && c == u'(')
                ++nivel;
            else if (!texto && c == u')')
                --nivel;
        }
        if (nivel == 0 && !texto)
            achado = pos;
    }
    return achado;
}

void juntar(SqlParams& destino, const SqlParams& origem) {
    const QStringList nomes = origem.names();
    const QVariantList valores = origem.values();
    for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
        destino.set(nomes.at(i), valores.at(i));
}

}  // namespace

// Reads nothing yet; a size of zero or less makes prepararPacotes refuse packets. The key is split
// on semicolons, so " id; ;emp" gives ID and EMP, in capitals to match the names taken from the
// query's order.
void TnClientDataSet::SetPacote(int registros, const QString& chave) {
    if (!m_pacotes)
        m_pacotes = std::make_unique<Pacotes>();
    m_pacotes->registros = std::max(0, registros);
    m_pacotes->chave.clear();
    for (const QString& c : chave.split(u';', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty())
            m_pacotes->chave << c.trimmed().toUpper();
}

int TnClientDataSet::PacoteRegistros() const { return m_pacotes ? m_pacotes->registros : 0; }

bool TnClientDataSet::LendoEmPacotes() const { return Active() && m_pacotes && m_pacotes->ativo; }

bool TnClientDataSet::TodosLidos() const { return !LendoEmPacotes() || m_pacotes->todosLidos; }

QString TnClientDataSet::FiltroBanco() const { return m_pacotes ? m_pacotes->filtro : QString(); }

QString TnClientDataSet::OrdemBanco() const { return m_pacotes ? m_pacotes->ordemCampo : QString(); }

// Decides whether the query can be read in packets and, if so, leaves its text without the order
// in p.base and the columns to sort by in p.ordem. ORDER BY T.NOME DESC, CODIGO with key CODIGO
// gives NOME descending, then CODIGO ascending. `ativo` is cleared first, so the early returns
// leave packets off.
bool TnClientDataSet::prepararPacotes() {
    if (!m_pacotes)
        return false;
    Pacotes& p = *m_pacotes;
    p.ativo = false;
    if (p.registros <= 0 || p.chave.isEmpty() || m_sqlParams.isPositional() || !m_conn)
        return false;
    for (const QString& c : std::as_const(p.chave))
        if (!identificador(c))
            return false;
    std::vector<Pacotes::Coluna> daConsulta;
    QString base = m_sql;
    if (const qsizetype corte = inicioOrderBy(m_sql); corte >= 0) {
        // Only an order of plain columns can be followed packet by packet; any other reads every row.
        static const QRegularExpression item(
            QStringLiteral("^\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(ASC|DESC))?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression orderBy(QStringLiteral("^\\s*order\\s+by\\s+"), QRegularExpression::CaseInsensitiveOption);
        QString lista = m_sql.mid(corte);
        lista.remove(orderBy);
        // UPPER(NOME), a column number or a LIMIT after the order fails the pattern and returns
        // false, so the cut below does not lose a clause. The table prefix is dropped because the
        // outer query sees the columns under pq_.
        for (const QString& parte : lista.split(u',')) {
            const auto m = item.match(parte);
            if (!m.hasMatch())
                return false;
            daConsulta.push_back({m.captured(1).toUpper(), m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
        }
        base = m_sql.left(corte).trimmed();
    }
    std::vector<Pacotes::Coluna> ordem;
    if (!p.ordemCampo.isEmpty())
        ordem.push_back({p.ordemCampo, p.ordemDesc});
    else
        ordem = daConsulta;
    // The key, which must be unique, closes the order so that equal rows can be told apart. By
    // NOME alone, a packet ending on the second of five rows named ANA would be followed by NOME >
    // 'ANA', and the other three would be lost.
    for (const QString& c : std::as_const(p.chave))
        if (std::none_of(ordem.begin(), ordem.end(), [&](const Pacotes::Coluna& o) { return o.nome == c; }))
            ordem.push_back({c, false});
    p.base = base;
    p.ordem = std::move(ordem);
    p.ativo = true;
    return true;
}

QString TnClientDataSet::sqlPacote(const QString& condicao) const {
    const Pacotes& p = *m_pacotes;
    QString s = QStringLiteral("SELECT * FROM (%1) pq_").arg(p.base);
    QStringList onde;
    // The parentheses keep an OR inside the filter from reaching past the AND that joins the
    // packet's condition.
    if (!p.filtro.trimmed().isEmpty())
        onde << QStringLiteral("(%1)").arg(p.filtro);
    if (!condicao.isEmpty())
        onde << condicao;
    if (!onde.isEmpty())
        s += QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "));
    QStringList ordem;
    for (const Pacotes::Coluna& c : p.ordem)
        ordem << (c.desc ? c.nome + QStringLiteral(" DESC") : c.nome);
    s += QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    s += QStringLiteral(" LIMIT :") + kLimite;
    return s;
}

// Rows after (or up to and including) `valores` in the database's order. Each database puts nulls at
// its own end of an ascending order (SQLite first, PostgreSQL last), which the conditions follow, so
// the order stays the one its indexes give.
QString TnClientDataSet::condicaoOrdem(const QVariantList& valores, bool depois, const QString& prefixo, SqlParams& params) const {
    // Spells out a comparison of whole rows: for A, B ascending and prefix P, "after" on SQLite is
    // ((A > :P0) OR (A = :P0 AND B > :P1)). `valores` must hold one value for each column of
    // p.ordem, in the same order.
    const Pacotes& p = *m_pacotes;
    const bool nulosPrimeiro = !m_conn->isPostgres();
    auto nome = [&](size_t i) { return QStringLiteral(":%1%2").arg(prefixo).arg(i); };
    auto igual = [&](size_t i) {
        const QString& c = p.ordem[i].nome;
        return valores.at(int(i)).isNull() ? c + QStringLiteral(" IS NULL") : QStringLiteral("%1 = %2").arg(c, nome(i));
    };
    // Strictly after (maior) or before in the ascending order, nulls at the database's end.
    auto comparar = [&](size_t i, bool maior) -> QString {
        const QString& c = p.ordem[i].nome;
        const bool nulo = valores.at(int(i)).isNull();
        const bool nulosAntes = nulosPrimeiro;  // in the ascending order
        // A null cannot be compared with an operator. Where nulls sort first, the rows that are
        // not null follow it and nothing precedes it; 1 = 0 stands for that empty side.
        if (nulo)
            return maior == nulosAntes ? c + QStringLiteral(" IS NOT NULL") : QStringLiteral("1 = 0");
        const QString op = QStringLiteral("%1 %2 %3").arg(c, maior ? QStringLiteral(">") : QStringLiteral("<"), nome(i));
        // A plain comparison leaves nulls out, so they are added on the side where the database
        // sorts them: on PostgreSQL, after 5 is (A > :P0 OR A IS NULL).
        return maior == nulosAntes ? op : QStringLiteral("(%1 OR %2 IS NULL)").arg(op, c);
    };
    for (size_t i = 0; i < p.ordem.size(); ++i)
        if (!valores.at(int(i)).isNull())
            params.set(QStringLiteral("%1%2").arg(prefixo).arg(i), valores.at(int(i)));
    QStringList ou;
    for (size_t i = 0; i < p.ordem.size(); ++i) {
        QStringList e;
        for (size_t j = 0; j < i; ++j)
            e << igual(j);
        // A descending column turns the test round: after 5 in A DESC means A < 5.
        e << comparar(i, depois != p.ordem[i].desc);
        ou << QStringLiteral("(%1)").arg(e.join(QStringLiteral(" AND ")));
    }
    // Equality on the whole order adds the boundary row itself, so the read made by lerAteAlvo
    // includes its target.
    if (!depois) {
        QStringList e;
        for (size_t j = 0; j < p.ordem.size(); ++j)
            e << igual(j);
        ou << QStringLiteral("(%1)").arg(e.join(QStringLiteral(" AND ")));
    }
    return QStringLiteral("(%1)").arg(ou.join(QStringLiteral(" OR ")));
}

SqlParams TnClientDataSet::parametrosPacote() const {
    SqlParams prm;
    juntar(prm, m_sqlParams);
    juntar(prm, m_pacotes->filtroParams);
    return prm;
}

// Keeps the order values from which the next packet starts. They come from the result's last row,
// not the store's, where rows added here may stand at the end. An empty result leaves the earlier
// position in place.
void TnClientDataSet::guardarUltimo(const SQLDataSet& rs) {
    Pacotes& p = *m_pacotes;
    if (rs.IsEmpty())
        return;
    p.ultimo.clear();
    const QVariantList& linha = rs.rows().constLast();
    for (const Pacotes::Coluna& c : p.ordem) {
        const int i = rs.FieldIndex(c.nome);
        if (i < 0)
            throw nException(QStringLiteral("Campo da ordem não encontrado no conjunto de dados %1: %2").arg(objectName(), c.nome));
        p.ultimo << linha.at(i);
    }
}

QString TnClientDataSet::chavePacote(const TnRow& r) const {
    QString k;
    // The separator keeps composite keys apart: 1 and 23 would otherwise give the same text as 12
    // and 3.
    for (int f : m_pacotes->camposChave) {
        k += r.values[f].toString();
        k += QChar(0x1f);
    }
    return k;
}

// Relies on the base and order left by prepararPacotes. The key fields are looked up after the
// load, which may recreate them, and before the rows' keys are noted, since chavePacote reads
// camposChave.
void TnClientDataSet::abrirPrimeiroPacote(bool recriarCampos) {
    Pacotes& p = *m_pacotes;
    p.ultimo.clear();
    p.lidas.clear();
    p.camposChave.clear();
    p.todosLidos = false;
    SqlParams prm = parametrosPacote();
    prm.set(kLimite, p.registros);
    const auto rs = m_conn->ExecutarSQL(sqlPacote({}), prm);
    carregarResultado(*rs, recriarCampos);
    for (const QString& c : std::as_const(p.chave)) {
        const TnField* f = FindField(c);
        if (!f)
            throw nException(QStringLiteral("Campo da chave não encontrado no conjunto de dados %1: %2").arg(objectName(), c));
        p.camposChave.push_back(f->Index());
    }
    for (const auto& r : m_store->rows)
        p.lidas.insert(chavePacote(*r));
    guardarUltimo(*rs);
    // With 100 asked for, 60 rows mean the end; exactly 100 do not, and one more read is needed to
    // find out.
    p.todosLidos = rs->RecordCount() < p.registros;
}

// Runs one query past the last row read and returns how many rows entered the store, which can be
// fewer than the query gave. `limitar` asks for one packet; otherwise it reads up to `ate`, or to
// the end when `ate` is empty.
int TnClientDataSet::lerPacotes(const QString& ate, const SqlParams& params, bool limitar) {
    Pacotes& p = *m_pacotes;
    if (!LendoEmPacotes() || p.todosLidos)
        return 0;
    SqlParams prm = parametrosPacote();
    juntar(prm, params);
    QStringList cond;
    if (!p.ultimo.isEmpty())
        cond << condicaoOrdem(p.ultimo, true, QStringLiteral("pRukPacoteA"), prm);
    if (!ate.isEmpty())
        cond << ate;
    // Without a limit the packet reads the rest (or up to `ate`): a limit beyond any table.
    prm.set(kLimite, limitar ? qlonglong(p.registros) : qlonglong(1) << 62);
    const auto rs = m_conn->ExecutarSQL(sqlPacote(cond.join(QStringLiteral(" AND "))), prm);
    const size_t antes = m_store->rows.size();
    acrescentarLinhas(*rs);
    const int novas = int(m_store->rows.size() - antes);
    for (size_t i = antes; i < m_store->rows.size(); ++i)
        p.lidas.insert(chavePacote(*m_store->rows[i]));
    // Moves the position on even when no row was new; without this, the loop in LerPacote would
    // ask for the same packet again.
    guardarUltimo(*rs);
    // A read up to `ate` says nothing about the rows beyond it, so it does not mark the end.
    if ((limitar && rs->RecordCount() < p.registros) || (!limitar && ate.isEmpty()))
        p.todosLidos = true;
    if (novas > 0) {
        ++m_store->version;
        emit linhasLidas(novas);
    }
    return novas;
}

int TnClientDataSet::LerPacote() {
    if (!LendoEmPacotes() || IsEditing())
        return 0;
    int n = 0;
    // A packet of rows this data set already holds (written here meanwhile) adds none: read on.
    while (n == 0 && !m_pacotes->todosLidos)
        n = lerPacotes({}, {}, true);
    return n;
}

void TnClientDataSet::LerTodos() {
    if (LendoEmPacotes() && !IsEditing())
        lerPacotes({}, {}, false);
}

// Starts again from the first packet with the new filter or order, keeping the fields.
// BeforeScroll runs while the old rows are still loaded; AfterScroll and the signals wait until
// the first row is current.
void TnClientDataSet::reabrirPacotes() {
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    prepararPacotes();
    abrirPrimeiroPacote(false);
    m_pos = -1;
    ensureView();
    m_pos = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    calcularAtual();
    if (AfterScroll)
        AfterScroll(*this);
    emit dadosMudaram();
    emit registroAtualMudou();
}

void TnClientDataSet::SetOrdemBanco(const QString& campo, bool descendente) {
    exigirAtivo();
    const TnField& f = FieldByName(campo);
    // This check precedes the test for packets, so an unsuitable field throws even in a data set
    // that does not use them.
    if (f.FieldKind() != TnFieldKind::Data || !identificador(f.FieldName()))
        throw nException(QStringLiteral("O campo %1 não pode ordenar o conjunto de dados %2 no banco.").arg(f.FieldName(), objectName()));
    if (!m_pacotes)
        return;
    const QString nome = f.FieldName().toUpper();
    if (m_pacotes->ordemCampo == nome && m_pacotes->ordemDesc == descendente)
        return;
    // The query's own order, when it starts with that field ascending, is the same order.
    if (!descendente && m_pacotes->ordemCampo.isEmpty() && LendoEmPacotes() && m_pacotes->ordem.front().nome == nome
        && !m_pacotes->ordem.front().desc)
        return;
    m_pacotes->ordemCampo = nome;
    m_pacotes->ordemDesc = descendente;
    // When packets are not being read, the choice is only stored, and prepararPacotes applies it
    // on its next run.
    if (LendoEmPacotes())
        reabrirPacotes();
}

void TnClientDataSet::SetFiltroBanco(const QString& condicao, const SqlParams& params) {
    if (!m_pacotes)
        m_pacotes = std::make_unique<Pacotes>();
    if (m_pacotes->filtro == condicao && m_pacotes->filtroParams.names() == params.names()
        && m_pacotes->filtroParams.values() == params.values())
        return;
    m_pacotes->filtro = condicao;
    m_pacotes->filtroParams = params;
    if (LendoEmPacotes())
        reabrirPacotes();
}

// Finds the first unread row that meets `condicao`, then reads everything up to it. With packets
// read to key 100 and a match at 340, rows 101 to 340 come in, so no gap is left and later packets
// still start from a single position. Without a match it returns false and reads nothing.
bool TnClientDataSet::lerAteAlvo(const QString& condicao, const SqlParams& params) {
    Pacotes& p = *m_pacotes;
    SqlParams prm = parametrosPacote();
    juntar(prm, params);
    QStringList cond;
    if (!p.ultimo.isEmpty())
        cond << condicaoOrdem(p.ultimo, true, QStringLiteral("pRukPacoteA"), prm);
    cond << condicao;
    prm.set(kLimite, 1);
    const auto alvo = m_conn->ExecutarSQL(sqlPacote(cond.join(QStringLiteral(" AND "))), prm);
    if (alvo->IsEmpty())
        return false;
    QVariantList valores;
    for (const Pacotes::Coluna& c : p.ordem)
        valores << alvo->rows().constFirst().at(alvo->FieldIndex(c.nome));
    // lerPacotes puts its own lower bound under pRukPacoteA in the same query, so this upper bound
    // needs other parameter names.
    SqlParams ate;
    const QString ateCond = condicaoOrdem(valores, false, QStringLiteral("pRukPacoteB"), ate);
    lerPacotes(ateCond, ate, false);
    return true;
}

// Must be called in packet mode, since lerAteAlvo uses m_pacotes untested, and with a value for
// each name. False means that no unread row matches or that a field cannot be searched in the
// database. The cursor is not moved here.
bool TnClientDataSet::localizarNoBanco(const QStringList& nomes, const QVariantList& valores, int options) {
    const bool ci = options & loCaseInsensitive;
    const bool parcial = options & loPartialKey;
    QStringList cond;
    SqlParams prm;
    for (int i = 0; i < nomes.size(); ++i) {
        const TnField& f = FieldByName(nomes.at(i));
        if (f.FieldKind() != TnFieldKind::Data || !identificador(f.FieldName()))
            return false;
        const QString c = f.FieldName();
        const QString p = QStringLiteral("pRukPacoteL%1").arg(i);
        const QVariant& v = valores.at(i);
        const bool texto = f.DataType() == TnFieldType::String || f.DataType() == TnFieldType::Memo;
        if (v.isNull()) {
            cond << c + QStringLiteral(" IS NULL");
        } else if (texto && (ci || (parcial && i == nomes.size() - 1))) {
            const QString s = ci ? v.toString().toUpper() : v.toString();
            const QString expr = ci ? QStringLiteral("UPPER(%1)").arg(c) : c;
            // The partial match applies to the last field alone. With both options, "ana" becomes
            // SUBSTR(UPPER(NOME), 1, 3) = 'ANA'; unlike LIKE, this takes % and _ in the text
            // literally.
            if (parcial && i == nomes.size() - 1) {
                cond << QStringLiteral("SUBSTR(%1, 1, :%2N) = :%2").arg(expr, p);
                prm.set(p + u'N', int(s.size()));
            } else {
                cond << QStringLiteral("%1 = :%2").arg(expr, p);
            }
            prm.set(p, s);
        } else {
            cond << QStringLiteral("%1 = :%2").arg(c, p);
            prm.set(p, v);
        }
    }
    return lerAteAlvo(cond.join(QStringLiteral(" AND ")), prm);
}

// True tells the caller that its search is worth repeating: either the first match was reached or
// LerTodos was called because the database cannot judge the prefix. False means there was nothing
// to look for or no match.
bool TnClientDataSet::LerAtePrefixo(const QString& campo, const QString& prefixo) {
    if (!LendoEmPacotes() || m_pacotes->todosLidos || IsEditing())
        return false;
    const TnField& f = FieldByName(campo);
    const QString t = prefixo.trimmed().toUpper();
    if (t.isEmpty())
        return false;
    const TnFieldType tipo = f.DataType();
    const bool texto = tipo == TnFieldType::String || tipo == TnFieldType::Memo;
    const bool inteiro = tipo == TnFieldType::SmallInt || tipo == TnFieldType::Integer || tipo == TnFieldType::LargeInt;
    const bool comRotulos = f.definicao() && f.definicao()->TemNomesValores();
    if (f.FieldKind() != TnFieldKind::Data || !identificador(f.FieldName()) || comRotulos || !(texto || inteiro)) {
        // What the screen shows is not what the database holds: the rows are read and searched here.
        LerTodos();
        return true;
    }
    // The column is trimmed and put in capitals as the prefix was. Integers are compared as text,
    // so 12 reaches 12, 120 or 1234, whichever comes first in the order.
    const QString expr = texto ? QStringLiteral("UPPER(TRIM(%1))").arg(f.FieldName()) : QStringLiteral("CAST(%1 AS TEXT)").arg(f.FieldName());
    SqlParams prm;
    prm.set(QStringLiteral("pRukPacoteP"), t);
    prm.set(QStringLiteral("pRukPacotePN"), int(t.size()));
    return lerAteAlvo(QStringLiteral("SUBSTR(%1, 1, :pRukPacotePN) = :pRukPacoteP").arg(expr), prm);
}
