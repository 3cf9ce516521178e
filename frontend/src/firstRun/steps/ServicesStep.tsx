import { Plus } from 'lucide-react';
import { useState } from 'react';
import { addedServiceDraft, type ServiceDraft } from '../wizardModel';
import { ServiceRow } from './ServiceRow';

interface ServicesStepProps {
  services: ServiceDraft[];
  onChange: (services: ServiceDraft[]) => void;
}

const columns = ['Use', 'Service', 'Category', 'Minutes', 'Price', 'Tax'];

export function ServicesStep({ services, onChange }: ServicesStepProps) {
  const selectedCount = services.filter((row) => row.selected).length;
  // A row added by the owner takes the focus, so typing its name can start at once.
  const [addedKey, setAddedKey] = useState<string>();
  const add = () => {
    const row = addedServiceDraft();
    setAddedKey(row.key);
    onChange([...services, row]);
  };
  return (
    <div className="first-run-records">
      <div className="first-run-toolbar">
        <button type="button" className="secondary-button first-run-add" onClick={add}>
          <Plus size={15} aria-hidden="true" />
          Add service
        </button>
      </div>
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
                focusName={row.key === addedKey}
                onChange={(changed) => onChange(services.map((current) => (current.key === row.key ? changed : current)))}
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
