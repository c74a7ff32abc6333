#include "base/EncargosCalculo.h"

#include "base/CodigosBem.h"
#include "core/Utils.h"
#include "core/Valores.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <utility>

namespace encargos {

const DiasDoMes* tabelaDiasDoMes() {
    static const std::vector<DiasDoMes> tabela = [] {
        std::vector<DiasDoMes> t(kMesesTabela);
        for (int i = 0; i < kMesesTabela; ++i) {
            const int mes = kPrimeiroMesTabela + i;
            t[i].primeiro = QDate(mes / 12, mes % 12 + 1, 1);
            t[i].ultimo = QDate(mes / 12, mes % 12 + 1, t[i].primeiro.daysInMonth());
        }
        return t;
    }();
    return tabela.data();
}

namespace {

struct Cfg {
    const TConfiguracao* c = nullptr;
    int inicio = 0;  // first month charged
    int fim = kSemLimite;  // last month in force
    int vidaInicio = 0;  // month 1 of the life
    bool preparada = false;
    double base = 0;  // B of the monthly amount
    double teto = 0;  // what the view may hold under this configuration
    double escala = 1;  // live fraction of the asset when the configuration took over
    int ultimoMes = 0;  // month of the life that takes the remainder (0: none)
    int maxMes = kSemLimite;
    double unidades = 0;  // produced units counted so far in the life
};

double unidadesDoMes(const TConfiguracao& c, int mes) {
    const auto it = c.UnidadesProduzidas.constFind(primeiroDia(mes));
    return it != c.UnidadesProduzidas.constEnd() ? *it : c.ProducaoMensalUnidades;
}

class Calculo {
public:
    Calculo(const DadosBem& bem, int visao, const Parametros& p, int mesRegerar, int mesLimite, bool emitir, std::vector<TEncargo>* saida)
        : m_bem(bem), m_visao(visao), m_p(p), m_regerar(mesRegerar), m_limite(mesLimite), m_emitir(emitir),
          m_linhas(saida ? *saida : m_r.linhas) {}

    ResultadoVisao executar();

private:
    double valorVisao(const TAlocacao& a) const {
        if (m_visao != Fiscal && !m_porValor && !a.ValorSocietario.isNull())
            return a.ValorSocietario.toDouble();
        return a.Valor;
    }
    void preparar(Cfg& c, bool primeira, qint64 cobradoNoMes);
    int cfgNoMes(int mes) const;
    void atribuir(const TEncargo& e, qint64 valor);
    void emitirLinha(int aloc, const QDate& ini, const QDate& fim, qint64 valor, int tipo, const TConfiguracao& cfg);
    const TConfiguracao& cfgDoMovimento(int mes) const;
    std::vector<double> pesos(int mes, const std::vector<double>& vivoInicio, const QList<const Movimento*>& transf,
                              const QDate& ate = {}) const {
        std::vector<double> w;
        preencherPesos(mes, vivoInicio, transf, ate, w);
        return w;
    }
    void preencherPesos(int mes, const std::vector<double>& vivoInicio, const QList<const Movimento*>& transf, const QDate& ate,
                        std::vector<double>& w) const;
    bool repartir(int mes, qint64 valor, const std::vector<double>& pesos, const TConfiguracao& cfg);

    const DadosBem& m_bem;
    int m_visao;
    Parametros m_p;
    int m_regerar, m_limite;
    bool m_emitir;

    std::vector<Cfg> m_cfgs;
    QHash<qint64, int> m_indice;  // allocation key → position
    std::vector<qint64> m_accAloc;
    std::vector<qint64> m_parteMes;  // each allocation's share of the month being computed
    std::vector<double> m_vivo;  // allocation's VALOR still in the asset
    // Buffers of the month loop, kept so that a month allocates nothing.
    std::vector<double> m_vivoInicio, m_pesos;
    std::vector<qint64> m_partes;
    qint64 m_acc = 0;
    double m_fracao = 1;  // live fraction of the asset
    double m_valorFiscal = 0, m_valorVisao = 0;
    bool m_porValor = false;  // corporate values all empty or zero: weights by VALOR
    ResultadoVisao m_r;
    std::vector<TEncargo>& m_linhas;  // where the rows go
};

// `cobradoNoMes`: the month charges of the configuration's first month already replayed from the
// stored rows; a later configuration starts on what was held before them, as when it is computed.
void Calculo::preparar(Cfg& cfg, bool primeira, qint64 cobradoNoMes) {
    cfg.preparada = true;
    const TConfiguracao& c = *cfg.c;
    const double acumulado = double(m_acc - cobradoNoMes) / 100.0;
    if (m_visao == Fiscal) {
        cfg.base = cfg.teto = m_valorFiscal;
        cfg.escala = 1;
        if (c.PercentualEncargo <= 0) {
            cfg.maxMes = 0;
            return;
        }
        double meses = 1200.0 / c.PercentualEncargo;
        if (!primeira)  // a new rate runs over what is left
            meses *= m_valorFiscal > 0 ? std::max(0.0, (m_valorFiscal - acumulado / std::max(m_fracao, 1e-12)) / m_valorFiscal) : 0.0;
        if (m_p.controleEncargo == 1) {
            // The view ends at acquisition + the whole months of the life: a broken month left over
            // is one more month, which takes the remainder (never more than a month's quota).
            cfg.ultimoMes = cfg.maxMes = int(std::ceil(meses - 1e-9));
        } else {
            cfg.ultimoMes = int(std::ceil(meses - 1e-9));
            cfg.maxMes = kSemLimite;
        }
        return;
    }
    const double vs = c.ValorSocietario, vr = c.ValorResidual;
    if (primeira) {
        cfg.base = cfg.teto = vs - vr;
        cfg.escala = 1;
    } else {
        cfg.escala = m_fracao > 0 ? m_fracao : 1;
        if (m_visao == Societaria) {  // deemed cost: what is left of the new value
            cfg.base = std::max(0.0, vs - vr - acumulado);
            cfg.teto = vs - vr;
        } else {  // revaluation: the residual value already holds what was accumulated
            cfg.base = vs - vr;
            cfg.teto = acumulado + cfg.base;
        }
    }
    if (c.TipoDepreciacao == TiposDepreciacao::UnidadesProduzidas) {
        cfg.ultimoMes = 0;
        cfg.maxMes = kSemLimite;
        for (int mes = cfg.vidaInicio; mes < cfg.inicio; ++mes)
            cfg.unidades += unidadesDoMes(c, mes);
    } else {
        cfg.ultimoMes = cfg.maxMes = std::max(0, c.VidaUtil);
    }
}

int Calculo::cfgNoMes(int mes) const {
    int ci = -1;
    for (int i = 0; i < int(m_cfgs.size()); ++i)
        if (m_cfgs[i].inicio <= mes)
            ci = i;
    if (ci >= 0 && mes > m_cfgs[ci].fim)
        return -1;
    return ci;
}

const TConfiguracao& Calculo::cfgDoMovimento(int mes) const {
    const TConfiguracao* c = m_cfgs.front().c;
    for (const Cfg& x : m_cfgs)
        if (x.inicio <= mes)
            c = x.c;
    return *c;
}

// A kept row counts for the allocation with its establishment, account, cost centre and location
// (in force over the row's period when several have them), shared by value among equals.
void Calculo::atribuir(const TEncargo& e, qint64 valor) {
    std::vector<int> cand;
    for (int pass = 0; pass < 2 && cand.empty(); ++pass) {
        for (int i = 0; i < m_bem.alocacoes.size(); ++i) {
            const TAlocacao& a = m_bem.alocacoes[i];
            if (a.CodigoEstab != e.CodigoEstab || a.ContaCtb != e.ContaCtb || a.CodigoCentroCusto != e.CodigoCentroCusto
                || a.CodigoLocalFisico != e.CodigoLocalFisico)
                continue;
            if (pass == 0
                && ((a.DataInicial.isValid() && a.DataInicial > e.DataFinal) || (a.DataFinal.isValid() && a.DataFinal < e.DataInicial)))
                continue;
            cand.push_back(i);
        }
    }
    if (cand.empty())
        return;
    double total = 0;
    for (int i : cand)
        total += m_bem.alocacoes[i].Valor;
    qint64 resto = valor;
    for (size_t j = 0; j < cand.size(); ++j) {
        const qint64 parte = j + 1 == cand.size() ? resto
                             : total > 0          ? qRound64(double(valor) * m_bem.alocacoes[cand[j]].Valor / total)
                                                  : valor / qint64(cand.size());
        m_accAloc[cand[j]] += parte;
        resto -= parte;
    }
}

void Calculo::emitirLinha(int aloc, const QDate& ini, const QDate& fim, qint64 valor, int tipo, const TConfiguracao& cfg) {
    const TAlocacao& a = m_bem.alocacoes[aloc];
    TEncargo e;
    e.CodigoBem = m_bem.codigo;
    e.CodigoEmpresa = m_bem.empresa;
    e.CodigoEstab = a.CodigoEstab;
    e.ContaCtb = a.ContaCtb;
    e.CodigoCentroCusto = a.CodigoCentroCusto;
    e.CodigoLocalFisico = a.CodigoLocalFisico;
    e.DataInicial = ini;
    e.DataFinal = fim;
    e.Valor = double(valor) / 100.0;
    e.TipoEncargo = tipo;
    e.TipoDepreciacao = cfg.TipoDepreciacao;
    e.TipoConfiguracao = cfg.Fiscal() ? 1 : cfg.TipoConfiguracao;
    m_linhas.push_back(e);
}

// Each allocation's weight in the month: its view value times the days it was in force, the days
// after a transfer out on what the transfer left; with `ate`, only the days before it.
void Calculo::preencherPesos(int mes, const std::vector<double>& vivoInicio, const QList<const Movimento*>& transf, const QDate& ate,
                             std::vector<double>& w) const {
    w.assign(size_t(m_bem.alocacoes.size()), 0.0);
    const QDate d0m = primeiroDia(mes), d1m = ate.isValid() && ate.addDays(-1) < ultimoDia(mes) ? ate.addDays(-1) : ultimoDia(mes);
    for (int i = 0; i < m_bem.alocacoes.size(); ++i) {
        const TAlocacao& a = m_bem.alocacoes[i];
        const QDate d0 = a.DataInicial.isValid() && a.DataInicial > d0m ? a.DataInicial : d0m;
        const QDate d1 = a.DataFinal.isValid() && a.DataFinal < d1m ? a.DataFinal : d1m;
        if (d0 > d1)
            continue;
        const double proporcao = a.Valor > 0 ? valorVisao(a) / a.Valor : 0;
        if (a.Valor <= 0) {
            w[i] = valorVisao(a) * double(d0.daysTo(d1) + 1);
            continue;
        }
        double vivo = vivoInicio[i];
        QDate dia = d0;
        double soma = 0;
        for (const Movimento* t : transf) {
            if (m_indice.value(t->alocacao, -1) != i)
                continue;
            if (t->data > d1)
                break;
            if (t->data > dia) {
                soma += vivo * double(dia.daysTo(t->data));
                dia = t->data;
            }
            vivo = std::max(0.0, vivo - t->valor);
        }
        soma += vivo * double(dia.daysTo(d1) + 1);
        w[i] = soma * proporcao;
    }
}

// Shares the month's charge by weight; the largest share takes the rounding difference.
bool Calculo::repartir(int mes, qint64 valor, const std::vector<double>& w, const TConfiguracao& cfg) {
    double total = 0;
    for (double x : w)
        total += x;
    if (total <= 0)
        return false;
    m_partes.assign(w.size(), 0);
    std::vector<qint64>& partes = m_partes;
    qint64 soma = 0;
    size_t maior = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        partes[i] = qRound64(double(valor) * w[i] / total);
        soma += partes[i];
        if (partes[i] > partes[maior])
            maior = i;
    }
    partes[maior] += valor - soma;
    const QDate d0m = primeiroDia(mes), d1m = ultimoDia(mes);
    for (size_t i = 0; i < w.size(); ++i) {
        if (partes[i] == 0)
            continue;
        const TAlocacao& a = m_bem.alocacoes[int(i)];
        m_accAloc[i] += partes[i];
        m_parteMes[i] += partes[i];
        if (m_emitir)
            emitirLinha(int(i), a.DataInicial.isValid() && a.DataInicial > d0m ? a.DataInicial : d0m,
                        a.DataFinal.isValid() && a.DataFinal < d1m ? a.DataFinal : d1m, partes[i], TiposEncargo::EncargoMes, cfg);
    }
    return true;
}

ResultadoVisao Calculo::executar() {
    std::vector<const TConfiguracao*> lista;
    for (const TConfiguracaoPtr& c : m_bem.configuracoes)
        if (c && c->DataInicial.isValid() && visaoDe(c->TipoDepreciacao, c->TipoConfiguracao) == m_visao)
            lista.push_back(c.get());
    if (lista.empty())
        return std::move(m_r);
    std::stable_sort(lista.begin(), lista.end(), [](const TConfiguracao* a, const TConfiguracao* b) {
        return a->DataInicial != b->DataInicial ? a->DataInicial < b->DataInicial : a->CodigoCfgBem < b->CodigoCfgBem;
    });
    const int mesAquisicao = indiceMes(m_bem.aquisicao.isValid() ? m_bem.aquisicao : lista.front()->DataInicial);
    int vida = mesAquisicao;
    if (m_p.retroativa)
        vida = std::min(vida, indiceMes(lista.front()->DataInicial));
    for (size_t i = 0; i < lista.size(); ++i) {
        Cfg c;
        c.c = lista[i];
        c.inicio = std::max(indiceMes(lista[i]->DataInicial), vida);
        c.fim = lista[i]->DataFinal.isValid() ? indiceMes(lista[i]->DataFinal) : kSemLimite;
        c.vidaInicio = i == 0 ? vida : c.inicio;
        m_cfgs.push_back(c);
    }

    const int n = int(m_bem.alocacoes.size());
    m_accAloc.assign(n, 0);
    m_parteMes.assign(n, 0);
    m_vivo.resize(n);
    QDate primeiraData;
    for (int i = 0; i < n; ++i) {
        const TAlocacao& a = m_bem.alocacoes[i];
        m_indice.insert(a.CodigoBemContaContabil, i);
        m_vivo[i] = a.Valor;
        if (a.CodigoOrigem == 0 && a.DataInicial.isValid() && (!primeiraData.isValid() || a.DataInicial < primeiraData))
            primeiraData = a.DataInicial;
    }
    // The asset's value: its first allocation rows (not the ones a transfer made).
    for (const TAlocacao& a : m_bem.alocacoes)
        if (a.CodigoOrigem == 0 && a.DataInicial == primeiraData) {
            m_valorFiscal += a.Valor;
            m_valorVisao += valorVisao(a);
        }
    if (m_visao != Fiscal && m_valorVisao <= 0 && m_valorFiscal > 0) {
        m_porValor = true;
        m_valorVisao = m_valorFiscal;
    }
    if (m_valorFiscal <= 0 && m_valorVisao <= 0)
        m_valorFiscal = m_valorVisao = m_bem.valor;

    QMap<int, QList<const TEncargo*>> guardados;
    for (const TEncargo& e : m_bem.guardados)
        if (e.DataInicial.isValid() && visaoDe(e.TipoDepreciacao, e.TipoConfiguracao) == m_visao)
            guardados[indiceMes(e.DataInicial)].append(&e);
    QMap<int, QList<const Movimento*>> movimentos;
    for (const Movimento& mv : m_bem.movimentos)
        if (mv.data.isValid() && m_indice.contains(mv.alocacao))
            movimentos[indiceMes(mv.data)].append(&mv);

    int inicio = std::min(vida, m_cfgs.front().inicio);
    int ultimoDado = kDesdeInicio;
    if (!guardados.isEmpty()) {
        inicio = std::min(inicio, guardados.firstKey());
        ultimoDado = std::max(ultimoDado, guardados.lastKey());
    }
    if (!movimentos.isEmpty()) {
        inicio = std::min(inicio, movimentos.firstKey());
        ultimoDado = std::max(ultimoDado, movimentos.lastKey());
    }
    const bool aglutinado = m_bem.situacao == SituacoesBem::Aglutinado;
    const int mesAglutinacao = !aglutinado ? kSemLimite : m_bem.aglutinacao.isValid() ? indiceMes(m_bem.aglutinacao) : kDesdeInicio;
    const int teto = std::min(m_limite, vida + 1200);  // a century: the end of any life

    bool completo = false;
    for (int mes = inicio; mes < teto; ++mes) {
        const bool calcular = m_regerar == kDesdeInicio || mes >= m_regerar;
        qint64 cobradoGuardado = 0;
        // Read through const lists: a range-for over a list that may be written detaches it, and
        // an empty list then allocates every month.
        const QList<const TEncargo*> guardadosMes = guardados.value(mes);
        for (const TEncargo* e : guardadosMes) {
            const qint64 v = (TiposEncargo::Soma(e->TipoEncargo) ? 1 : -1) * CentavosArredondados(e->Valor);
            m_acc += v;
            atribuir(*e, v);
            if (e->TipoEncargo == TiposEncargo::EncargoMes)
                cobradoGuardado += v;
        }
        if (mes == m_cfgs.front().inicio && m_cfgs.front().c->EncargoAcumulado != 0) {
            // Months before the first configuration stand in its ENCARGOACUMULADO, not in rows.
            const qint64 v = CentavosArredondados(m_cfgs.front().c->EncargoAcumulado);
            m_acc += v;
            if (n > 0) {
                const std::vector<double> w = pesos(mes, m_vivo, {});
                double total = 0;
                for (double x : w)
                    total += x;
                qint64 resto = v;
                for (int i = 0; i < n && total > 0; ++i) {
                    const qint64 parte = qRound64(double(v) * w[i] / total);
                    m_accAloc[i] += parte;
                    resto -= parte;
                }
                if (total > 0)
                    m_accAloc[0] += resto;
            }
        }

        // Write-offs count from their month's start: the part leaving is not charged that month.
        QList<const Movimento*> transf;
        const QList<const Movimento*> movimentosMes = movimentos.value(mes);
        for (const Movimento* mv : movimentosMes) {
            const int a = m_indice.value(mv->alocacao);
            if (mv->transferencia) {
                transf.append(mv);
                continue;
            }
            if (m_vivo[a] <= 0)
                continue;
            const double w = std::min(mv->valor, m_vivo[a]);
            if (calcular && m_emitir) {
                const qint64 v = qRound64(double(m_accAloc[a]) * w / m_vivo[a]);
                if (v != 0)
                    emitirLinha(a, mv->data, mv->data, v, mv->tipoBaixa, cfgDoMovimento(mes));
                m_acc -= v;
                m_accAloc[a] -= v;
            }
            const TAlocacao& al = m_bem.alocacoes[a];
            if (m_valorVisao > 0)
                m_fracao -= (al.Valor > 0 ? w / al.Valor : 1.0) * valorVisao(al) / m_valorVisao;
            m_vivo[a] -= w;
        }
        m_fracao = std::max(0.0, m_fracao);
        m_vivoInicio.assign(m_vivo.begin(), m_vivo.end());
        const std::vector<double>& vivoInicio = m_vivoInicio;
        // A transfer moves what the source held at the month's start now, and its share of the
        // month's days before T once the month is charged, so a closed source row keeps nothing.
        struct Saida {
            const Movimento* mv;
            int origem, destino;
            double parte, vivo;  // the value moved and the source's live value on T
            qint64 movido;
        };
        std::vector<Saida> saidas;
        for (const Movimento* mv : std::as_const(transf)) {
            const int a = m_indice.value(mv->alocacao);
            const int d = m_indice.value(mv->destino, -1);
            if (m_vivo[a] <= 0)
                continue;
            const double t = std::min(mv->valor, m_vivo[a]);
            if (calcular && m_emitir && d >= 0) {
                const qint64 v = qRound64(double(m_accAloc[a]) * t / m_vivo[a]);
                m_accAloc[a] -= v;
                m_accAloc[d] += v;
                saidas.push_back({mv, a, d, t, m_vivo[a], v});
            }
            m_vivo[a] -= t;
        }
        std::fill(m_parteMes.begin(), m_parteMes.end(), 0);

        const int ci = cfgNoMes(mes);
        int vidaMes = 0;
        if (ci >= 0) {
            Cfg& cfg = m_cfgs[ci];
            if (!cfg.preparada)
                preparar(cfg, ci == 0, cobradoGuardado);
            const double fator = m_fracao / cfg.escala;
            const qint64 tetoMes = CentavosArredondados(cfg.teto * fator);
            vidaMes = mes - cfg.vidaInicio + 1;
            const bool emVida = mes >= cfg.inicio && mes < mesAglutinacao && vidaMes >= 1 && vidaMes <= cfg.maxMes && m_fracao > 0;
            // A month replayed from the stored rows still uses up its units, as when it was computed.
            if (!calcular && emVida && cfg.c->TipoDepreciacao == TiposDepreciacao::UnidadesProduzidas)
                cfg.unidades += unidadesDoMes(*cfg.c, mes);
            if (calcular && emVida) {
                const qint64 resto = tetoMes - m_acc;
                qint64 v = CentavosArredondados(cfg.c->EncargoMes(vidaMes, cfg.base, primeiroDia(mes)) * fator);
                if (cfg.c->TipoDepreciacao == TiposDepreciacao::UnidadesProduzidas) {
                    // The month the units reach the capacity ends the life.
                    cfg.unidades += unidadesDoMes(*cfg.c, mes);
                    if (cfg.c->ProducaoTotalUnidades > 0 && cfg.unidades >= cfg.c->ProducaoTotalUnidades - 1e-9)
                        v = resto;
                }
                if (vidaMes == cfg.ultimoMes)
                    v = resto;
                v = std::min(v, resto);
                if (v > 0) {
                    bool cobrado = true;
                    if (m_emitir) {
                        preencherPesos(mes, vivoInicio, transf, {}, m_pesos);
                        cobrado = repartir(mes, v, m_pesos, *cfg.c);
                    }
                    if (cobrado)
                        m_acc += v;
                }
            }
            if (tetoMes > 0) {
                if (m_acc >= tetoMes) {
                    if (!completo)
                        m_r.mesCompleto = mes;
                    completo = true;
                } else {
                    completo = false;
                }
            }
        }

        if (!saidas.empty()) {
            const std::vector<double> wMes = pesos(mes, vivoInicio, transf);
            QHash<int, qint64> pendente;  // source's month charge before the transfer not yet moved
            QHash<int, double> pesoVisto;  // source's weight already counted
            for (Saida& s : saidas) {
                const int a = s.origem;
                if (m_parteMes[a] != 0 && wMes[a] > 0) {
                    const double wAte = pesos(mes, vivoInicio, transf, s.mv->data)[a];
                    const double antes = pesoVisto.value(a);
                    const qint64 cobrado = qRound64(double(m_parteMes[a]) * wAte / wMes[a]) - qRound64(double(m_parteMes[a]) * antes / wMes[a]);
                    pesoVisto[a] = wAte;
                    pendente[a] += cobrado;
                    const qint64 v = qRound64(double(pendente[a]) * s.parte / s.vivo);
                    pendente[a] -= v;
                    m_accAloc[a] -= v;
                    m_accAloc[s.destino] += v;
                    s.movido += v;
                }
                if (s.movido != 0) {
                    const TConfiguracao& cfg = cfgDoMovimento(mes);
                    emitirLinha(a, s.mv->data, s.mv->data, s.movido, TiposEncargo::BaixaTransferencia, cfg);
                    emitirLinha(s.destino, s.mv->data, s.mv->data, s.movido, TiposEncargo::SaldoTransferencia, cfg);
                }
            }
        }

        // Stop once nothing more can happen: no data ahead, no configuration to come, and the one
        // in force ended (its last month, its life, the cap, a total write-off or the merge).
        if (mes < ultimoDado)
            continue;
        bool outraAdiante = false;
        for (const Cfg& c : m_cfgs)
            if (c.inicio > mes)
                outraAdiante = true;
        if (outraAdiante)
            continue;
        if (ci < 0)
            break;
        const Cfg& cfg = m_cfgs[ci];
        if (mes >= cfg.fim || mes + 1 >= mesAglutinacao || m_fracao <= 0 || completo || vidaMes >= cfg.maxMes)
            break;
        if (cfg.c->TipoDepreciacao == TiposDepreciacao::UnidadesProduzidas && cfg.c->ProducaoMensalUnidades <= 0
            && (cfg.c->UnidadesProduzidas.isEmpty() || cfg.c->UnidadesProduzidas.lastKey() <= primeiroDia(mes)))
            break;
    }
    if (!completo)
        m_r.mesCompleto = -1;
    m_r.acumulado = m_acc;
    return std::move(m_r);
}

}  // namespace

ResultadoVisao calcularVisao(const DadosBem& bem, int visao, const Parametros& p, int mesRegerar, int mesLimite, bool emitir,
                             std::vector<TEncargo>* saida) {
    return Calculo(bem, visao, p, mesRegerar, mesLimite, emitir, saida).executar();
}

}  // namespace encargos
