// The service menu.
import type { Id, Service, ServiceListOptions, ServiceWriteInput } from '../../records';
import { duplicate, invalid } from '../failures';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareText } from '../search';
import type { DemoStore } from '../store';
import { checkVisitPrice, requireText, requireWholeNumber } from '../validation';

type ServiceInputValues = { [K in keyof ServiceWriteInput]?: unknown };

function checkServiceInput(input: ServiceInputValues) {
  if (typeof input.taxable !== 'boolean') throw invalid('Taxable status must be true or false.');
  checkVisitPrice(input.defaultPriceCents);
  return {
    name: requireText(input.name, 'Service name'),
    category: requireText(input.category, 'Service category'),
    description: typeof input.description === 'string' ? input.description.trim() : '',
    defaultDurationMinutes: requireWholeNumber(input.defaultDurationMinutes, 'Default duration', 1, 1440),
    defaultPriceCents: requireWholeNumber(input.defaultPriceCents, 'Default price'),
    taxable: input.taxable,
    active: input.active === undefined || input.active === null ? true : input.active === true,
  };
}

/** Another service of the same name in any category and letter case, as the desktop's unique name. */
function refuseDuplicate(store: DemoStore, name: string, leaveOut?: Id): void {
  const folded = name.toLowerCase();
  for (const service of store.services.values()) {
    if (service.id !== leaveOut && service.name.toLowerCase() === folded) {
      throw duplicate('A service with that name already exists.');
    }
  }
}

export function createService(store: DemoStore, input: ServiceInputValues): Service {
  const fields = checkServiceInput(input);
  refuseDuplicate(store, fields.name);
  const now = store.now();
  const service: Service = { id: store.checkedId('service'), ...fields, createdAt: now, updatedAt: now };
  store.services.set(service.id, service);
  store.audit('service.created', 'service', service.id, `Created service ${service.name}.`);
  return service;
}

function updateService(store: DemoStore, serviceId: Id, changes: ServiceInputValues): Service {
  const current = store.service(serviceId);
  const input: ServiceInputValues = { ...current };
  for (const [key, value] of Object.entries(changes)) {
    if (value !== undefined && value !== null) input[key as keyof ServiceInputValues] = value;
  }
  const fields = checkServiceInput(input);
  refuseDuplicate(store, fields.name, current.id);
  const service: Service = { ...current, ...fields, updatedAt: store.now() };
  store.services.set(service.id, service);
  store.audit('service.updated', 'service', service.id, `Updated service ${service.name}.`);
  return service;
}

function deactivateService(store: DemoStore, serviceId: Id): Service {
  const current = store.service(serviceId);
  if (!current.active) return current;
  const service: Service = { ...current, active: false, updatedAt: store.now() };
  store.services.set(service.id, service);
  store.audit('service.deactivated', 'service', service.id, `Deactivated service ${service.name}.`);
  return service;
}

function listServices(store: DemoStore, options: ServiceListOptions | null | undefined) {
  const services = [...store.services.values()]
    .filter((service) => options?.includeInactive === true || service.active)
    .sort((left, right) => compareText(left.category, right.category) || compareText(left.name, right.name));
  return pageOf(services, options);
}

export function serviceOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  'getService' | 'listServices' | 'createService' | 'updateService' | 'deactivateService'
> {
  return {
    getService: (serviceId) => read((store) => store.services.get(serviceId) ?? null),
    listServices: (options) => read((store) => listServices(store, options)),
    createService: (input) => write((store) => createService(store, input)),
    updateService: (serviceId, changes) => write((store) => updateService(store, serviceId, changes)),
    deactivateService: (serviceId) => write((store) => deactivateService(store, serviceId)),
  };
}
