import { titleCaseCode } from '../helpers/dates';
import type { AppointmentStatus } from '../repository/records';

export function WorkflowStatus({ status }: { status: AppointmentStatus }) {
  return <span className={`workflow-status workflow-status--${status}`}>{titleCaseCode(status)}</span>;
}
