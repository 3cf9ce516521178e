import { repeatedServiceNames } from '../stepChecks';
import { addedServiceDraft, type ServiceDraft } from '../wizardModel';
import { AddRowButton } from './AddRowButton';
import { ServiceRow } from './ServiceRow';
import { useRowList } from './useRowList';

interface ServicesStepProps {
  services: ServiceDraft[];
  onChange: (services: ServiceDraft[]) => void;
}

const columns = ['Use', 'Service', 'Category', 'Minutes', 'Price', 'Tax'];

export function ServicesStep({ services, onChange }: ServicesStepProps) {
  const rows = useRowList(services, onChange, addedServiceDraft);
  const selectedCount = services.filter((row) => row.selected).length;
  const repeated = repeatedServiceNames(services);
  return (
    <div className="first-run-records">
      <AddRowButton label="Add service" onClick={rows.add} />
      <div className="first-run-service-table">
        <table>
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column} scope="col">
                  {column}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {services.map((row, index) => (
              <ServiceRow
                key={row.key}
                row={row}
                number={index + 1}
                focusName={row.key === rows.addedKey}
                repeatedName={repeated.get(row.key)}
                onChange={rows.replace}
              />
            ))}
          </tbody>
        </table>
      </div>
      <p className="first-run-selection-count" role="status">
        {selectedCount} services selected
      </p>
    </div>
  );
}
