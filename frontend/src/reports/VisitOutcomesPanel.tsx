import { countText } from '../helpers/countText';
import type { BusinessReport } from '../repository/records';
import { ReportPanel } from './ReportPanel';

const percent = (fraction: number) => `${(fraction * 100).toFixed(1)}%`;

export function VisitOutcomesPanel({ appointments }: { appointments: BusinessReport['appointments'] }) {
  const rows: Array<[label: string, count: number, rate?: number]> = [
    ['Completed', appointments.completed],
    ['Cancelled', appointments.cancelled, appointments.cancellationRate],
    ['No-show', appointments.noShow, appointments.noShowRate],
  ];
  return (
    <ReportPanel eyebrow="APPOINTMENTS" title="Visit outcomes" className="report-panel--outcomes">
      <dl className="outcome-rows">
        {rows.map(([label, count, rate]) => (
          <div key={label} className="outcome-row">
            <dt>{label}</dt>
            <dd>
              <strong>{countText(count)}</strong>
              {rate !== undefined && <span>{percent(rate)}</span>}
            </dd>
          </div>
        ))}
      </dl>
    </ReportPanel>
  );
}
