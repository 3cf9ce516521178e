import type { Service } from '../../repository/records';

interface ServiceOptionsProps {
  services: Service[];
  label?: (service: Service) => string;
}

/** One option per service, valued by its id and shown by its name unless told otherwise. */
export function ServiceOptions({ services, label = (service) => service.name }: ServiceOptionsProps) {
  return services.map((service) => (
    <option key={service.id} value={service.id}>
      {label(service)}
    </option>
  ));
}
