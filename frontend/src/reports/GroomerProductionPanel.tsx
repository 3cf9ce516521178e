import { countText } from '../helpers/countText';
import { formatCents } from '../helpers/money';
import type { BusinessReport } from '../repository/records';
import { ReportPanel } from './ReportPanel';

export function GroomerProductionPanel({ groomers }: { groomers: BusinessReport['groomers'] }) {
  return (
    <ReportPanel eyebrow="TEAM" title="Groomer production">
      <div className="report-table__scroll">
        <table className="report-table">
          <thead>
            <tr>
              <th scope="col">Groomer</th>
              <th scope="col">Pets</th>
              <th scope="col">Services</th>
              <th scope="col">Avg ticket</th>
            </tr>
          </thead>
          <tbody>
            {groomers.map((groomer) => (
              <tr key={groomer.groomerId ?? groomer.groomerName}>
                <th scope="row">{groomer.groomerName}</th>
                <td>{countText(groomer.appointments)}</td>
                <td>{formatCents(groomer.serviceRevenueCents)}</td>
                <td>{formatCents(groomer.averageTicketCents)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </ReportPanel>
  );
}
